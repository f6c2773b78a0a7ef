#pragma once
// Type-keyed table of services, one per registry. Keys are the static type named at the call site.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "foundation/ArgumentError.h"

// A run-time service type: identity, readable name and a checked cast from an engine object.
struct ServiceType {
  std::type_index id;
  std::string fullName;
  std::function<void*(engine::Object*)> cast;  // nullptr when the object is not of this type

  template <class T>
  static ServiceType Of() {
    return ServiceType{std::type_index(typeid(T)), engine::TypeName<T>(), [](engine::Object* o) -> void* {
                         return o ? static_cast<void*>(dynamic_cast<T*>(o)) : nullptr;
                       }};
  }
};

class ServiceManager {
 public:
  template <class T>
  ServiceManager& Register(T* service) {
    return Add(ServiceType::Of<T>(), AsObject(service));
  }

  ServiceManager& Register(const ServiceType& type, engine::Object* service) {
    if (!type.cast(service)) throw ArgumentError("Type of service does not match type of service interface", "service");
    return Add(type, service);
  }

  template <class T>
  T* Get() const {
    const Entry* e = Find(std::type_index(typeid(T)));
    if (!e) throw ArgumentError("ServiceManager.Get: Service of type " + engine::TypeName<T>() + " not registered");
    return dynamic_cast<T*>(e->service.Get());
  }

  template <class T>
  bool TryGet(T*& service) const {
    const Entry* e = Find(std::type_index(typeid(T)));
    service = e ? dynamic_cast<T*>(e->service.Get()) : nullptr;
    return e != nullptr;
  }

  // The registered services, in registration order (destroyed ones read as null).
  std::vector<engine::Object*> RegisteredServices() const;

 private:
  struct Entry {
    std::type_index type;
    engine::Ref<engine::Object> service;
  };

  template <class T>
  static engine::Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return p;
    } else {
      return dynamic_cast<engine::Object*>(p);
    }
  }
  ServiceManager& Add(const ServiceType& type, engine::Object* service);
  const Entry* Find(std::type_index t) const;

  std::vector<Entry> services_;
};
