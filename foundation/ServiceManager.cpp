#include "foundation/ServiceManager.h"

ServiceManager& ServiceManager::Add(const ServiceType& type, engine::Object* service) {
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
