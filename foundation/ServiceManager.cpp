#include "foundation/ServiceManager.h"

ServiceManager& ServiceManager::Add(const ServiceType& type, engine::Object* service) {
  // A registrant destroyed with its scene (a scene without its own registry registers globally)
  // is replaced quietly by the next scene's; only a live duplicate is an error.
  for (auto& e : services_) {
    if (e.type == type.id && !e.service.Get()) {
      e.service = engine::Ref<engine::Object>(service);
      return *this;
    }
  }
  if (Find(type.id)) {
    engine::Log::Error("ServiceManager.Register: Service of type " + type.fullName + " already registered");
    return *this;
  }
  services_.push_back(Entry{type.id, engine::Ref<engine::Object>(service)});
  return *this;
}

const ServiceManager::Entry* ServiceManager::Find(std::type_index t) const {
  for (const auto& e : services_)
    if (e.type == t) return &e;
  return nullptr;
}

std::vector<engine::Object*> ServiceManager::RegisteredServices() const {
  std::vector<engine::Object*> out;
  out.reserve(services_.size());
  for (const auto& e : services_) out.push_back(e.service.Get());
  return out;
}
