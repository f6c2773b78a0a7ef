/*
 * Applies edits of two input fields to the plane while the level runs. Each change goes through
 * ParseRate, and an accepted value is set on the plane looked up at that moment, so no plane
 * reference is kept between edits.
 */
#include "presentation/debug/InGameDebugManager.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"

bool InGameDebugManager::ParseRate(const std::string& text, const char* what, float& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(begin, &end);
  const bool number = end != begin && *end == '\0';
  // A cleared field or a half-typed "-" counts as 0 and is accepted, so the plane gets a rate of
  // 0.
  if (!number) {
    out = 0;
    return true;
  }
  // strtof also reads "inf" and "nan" as numbers, hence the finite test. On refusal out is left
  // untouched.
  if (!std::isfinite(v) || v < 0 || errno == ERANGE) {
    engine::Log::Warning(std::string("Debug: ") + what + " \"" + text + "\" refused; expected a finite number of 0 or more");
    return false;
  }
  out = v;
  return true;
}

void InGameDebugManager::OnCreate() {
  if (auto* f = speedInputField.Get()) f->onValueChanged.Add(this, [this](const std::string& t) { OnSpeedChanged(t); });
  if (auto* f = pitchInputField.Get()) f->onValueChanged.Add(this, [this](const std::string& t) { OnPitchChanged(t); });
}

void InGameDebugManager::OnDestroy() {
  if (auto* f = speedInputField.Get()) f->onValueChanged.RemoveAll(this);
  if (auto* f = pitchInputField.Get()) f->onValueChanged.RemoveAll(this);
}

namespace {
// Null when the scene has no locator; the callers then drop the value.
Plane* ScenePlane(const engine::Component& c) {
  Plane* p = nullptr;
  if (ServiceLocator* s = ServiceLocator::ForSceneOf(c)) s->TryGet<Plane>(p);
  return p;
}
}  // namespace

void InGameDebugManager::OnSpeedChanged(const std::string& text) {
  float v = 0;
  if (!ParseRate(text, "speed", v)) return;
  if (Plane* p = ScenePlane(*this)) p->SetMoveSpeed(v);
}

void InGameDebugManager::OnPitchChanged(const std::string& text) {
  float v = 0;
  if (!ParseRate(text, "pitch", v)) return;
  if (Plane* p = ScenePlane(*this)) p->SetRotateSpeed(v);
}
