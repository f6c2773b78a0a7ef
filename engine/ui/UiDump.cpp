/*
 * Looks up scene objects by their slash-separated name path and writes the state of named UI
 * objects as one JSON object. The dump walks each root depth first, extending the path on the way
 * down, and the lookup splits such a path and descends again. Both skip objects that are being
 * destroyed.
 */
#include "engine/ui/UiDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {
SceneObject* ChildNamed(const SceneObject& parent, std::string_view name) {
  for (const auto& ch : parent.Children())
    if (!ch->IsDestroying() && ch->Name() == name) return ch.get();
  return nullptr;
}

// Objects that are neither UI nor marked, or have no name, get no entry, but their children are
// still visited. Siblings sharing a name share a path, so the one visited later replaces the
// earlier entry.
void Collect(const SceneObject& o, const std::string& parentPath, nlohmann::json& out) {
  if (o.IsDestroying()) return;
  const std::string path = parentPath.empty() ? o.Name() : parentPath + "/" + o.Name();
  const bool isUi = o.GetComponent<RectTransform>() != nullptr;
  const bool marked = o.GetComponent<DumpPosition>() != nullptr;
  if ((isUi || marked) && !o.Name().empty()) {
    nlohmann::json e;
    e["active"] = o.ActiveInHierarchy();
    // The screen rectangle is reported only for objects active in the hierarchy; the other keys
    // appear for inactive ones too.
    if (auto* rect = o.GetComponent<RectTransform>(); rect && o.ActiveInHierarchy()) {
      // Where it is on screen, in pixels from the bottom-left corner: x, y, width, height.
      const Rect r = rect->ScreenRect();
      e["rect"] = {r.x, r.y, r.width, r.height};
    }
    if (auto* s = o.GetComponent<Selectable>()) e["interactable"] = s->IsInteractable() && s->Enabled();
    if (auto* g = o.GetComponent<Graphic>()) e["raycast"] = g->raycastTarget;
    if (auto* t = o.GetComponent<Text>()) {
      e["text"] = t->text;
      e["font"] = t->FaceFile();  // the bold face when bold
    }
    if (auto* s = o.GetComponent<Slider>()) {
      e["value"] = s->Value();
      e["min"] = s->MinValue();
      e["max"] = s->MaxValue();
    }
    if (auto* img = o.GetComponent<Image>(); img && img->type == ImageType::Filled) e["fill"] = img->fillAmount;
    if (marked) {
      const Vec3 p = o.GetTransform().Position();
      const Vec3 l = o.GetTransform().LocalPosition();
      const Vec3 r = o.GetTransform().EulerAngles();
      e["position"] = {p.x, p.y, p.z};
      e["localPosition"] = {l.x, l.y, l.z};
      e["rotation"] = {r.x, r.y, r.z};
      // Only marked UI objects get the anchor-relative layout values.
      if (auto* rect = o.GetComponent<RectTransform>()) {
        const Vec2 a = rect->AnchoredPosition(), d = rect->SizeDelta();
        e["anchoredPosition"] = {a.x, a.y};
        e["sizeDelta"] = {d.x, d.y};
      }
    }
    out[path] = std::move(e);
  }
  for (const auto& ch : o.Children()) Collect(*ch, path, out);
}
}  // namespace

SceneObject* FindByPath(World& world, std::string_view path) {
  std::vector<std::string_view> names;
  size_t start = 0;
  // The <= keeps an empty last name: "Menu/" splits into "Menu" and "", and an empty path into a
  // single empty name, which is rejected below.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (names.empty() || names.front().empty()) return nullptr;
  for (Scene* s : world.LoadedScenes()) {
    for (SceneObject* root : s->RootObjects()) {
      if (root->IsDestroying() || root->Name() != names.front()) continue;
      SceneObject* o = root;
      for (size_t i = 1; o && i < names.size(); ++i) o = ChildNamed(*o, names[i]);
      // When the chain breaks under this root, the search goes on with other roots of the same
      // name. Below a root, only the first child matching each name is followed.
      if (o) return o;
    }
  }
  return nullptr;
}

std::string PathOf(const SceneObject& object) {
  std::string path = object.Name();
  // Walks upwards and prepends, so the root's name ends up first.
  for (const SceneObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

std::string DumpUiJson(World& world) {
  // Starts as an object, so a world without UI dumps as {} and not null.
  nlohmann::json all = nlohmann::json::object();
  for (Scene* s : world.LoadedScenes())
    for (SceneObject* root : s->RootObjects()) Collect(*root, "", all);
  return all.dump();
}

}  // namespace engine::ui
