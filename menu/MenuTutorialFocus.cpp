#include "menu/MenuTutorialFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

void TutorialFocusOverlay::Focus(engine::SceneObject* target, bool block, const std::string& hint) {
  target_ = target;
  hintPlaced_ = false;
  litCompanion_ = {};
  block_ = block;
  hint_ = hint;
  if (ui::Text* t = hintText.Get()) {
    if (auto* l = t->GetObject().GetComponent<LocalizationTMPro>()) {
      l->isUsingBold = t->fontStyle == ui::FontStyle::Bold;
      l->SetText(hint);
    }
    else t->SetText(Localize(hint));
  }
  if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
  Layout();
}

void TutorialFocusOverlay::Release() {
  target_ = {};
  litCompanion_ = {};
  companion = {};
  block_ = false;
  hint_.clear();
  ShowParts(false);
  if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

bool TutorialFocusOverlay::IsShowingHole() const {
  const engine::SceneObject* t = target_.Get();
  return t && !t->IsDestroying() && t->ActiveInHierarchy() && GetObject().ActiveInHierarchy() &&
         t->GetComponent<ui::RectTransform>();
}

void TutorialFocusOverlay::OnDisable() {
  target_ = {};
  block_ = false;
}

void TutorialFocusOverlay::OnUpdate() {
  clock_ += GetWorld().GetTime().unscaledDeltaTime;
  Layout();
}

void TutorialFocusOverlay::ShowParts(bool shown) {
  for (auto& p : panes)
    if (ui::Image* i = p.Get()) i->GetObject().SetActive(shown);
  if (ui::Image* f = frame.Get()) f->GetObject().SetActive(shown);
  for (ui::RectTransform* r : {arrow.Get(), hintPanel.Get()})
    if (r) r->GetObject().SetActive(shown);
}

namespace {
// The part of `r` inside the screen rect given by two corners mapped to `root`'s space.
bool ToRoot(const ui::RectTransform& root, const ui::Rect& screen, ui::Rect& out) {
  Vec2 a, b;
  if (!root.ScreenToLocal(screen.Min(), a) || !root.ScreenToLocal(screen.Max(), b)) return false;
  out = ui::Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
  return true;
}

float Overlap(const ui::Rect& a, const ui::Rect& b) {
  const ui::Rect i = a.Intersect(b);
  return i.Empty() ? 0.f : i.width * i.height;
}
}  // namespace

float TutorialFocusOverlay::TargetCornerRadius(const ui::RectTransform& root) const {
  const engine::SceneObject* t = target_.Get();
  auto* img = t ? t->GetComponent<ui::Image>() : nullptr;
  auto* rt = t ? t->GetComponent<ui::RectTransform>() : nullptr;
  if (!img || !rt || !img->sprite.Valid() || img->sprite.cornerRadius <= 0) return 0;
  const ui::Sprite& sp = img->sprite;
  const ui::Rect local = rt->GetRect();
  if (local.width <= 0 || local.height <= 0) return 0;
  const float ppu = sp.pixelsPerUnit * std::max(img->pixelsPerUnitMultiplier, 1e-4f);
  float r = sp.cornerRadius / ppu;
  if (img->type == ui::ImageType::Sliced) {
    // Borders shrink with a rect smaller than them, and the corners with them.
    const Vec4 b = sp.border / ppu;
    const float sx = b.x + b.z > local.width ? local.width / (b.x + b.z) : 1.f;
    const float sy = b.y + b.w > local.height ? local.height / (b.y + b.w) : 1.f;
    r *= std::min(sx, sy);
  } else {
    const Vec2 size = sp.Size();
    if (size.x > 0 && size.y > 0) r *= std::min(local.width / size.x, local.height / size.y);
  }
  // From the target's canvas units to the overlay's.
  const ui::Rect screen = rt->ScreenRect(), rootScreen = root.ScreenRect(), rootLocal = root.GetRect();
  if (rootScreen.width <= 0 || rootLocal.width <= 0) return r;
  return r * (screen.width / local.width) / (rootScreen.width / rootLocal.width);
}

// A rounded outline with the dim colour outside its corners, nine-sliced over the hole; one per
// radius in whole units.
const ui::Sprite& TutorialFocusOverlay::FrameSprite(int radius) {
  auto found = frameSprites_.find(radius);
  if (found != frameSprites_.end()) return found->second;
  namespace sdf = ui::icons::sdf;
  const float border = std::max<float>(radius, kFrameWidth) + 2;
  const int n = static_cast<int>(border) * 2 + 2;
  ui::icons::Bitmap b(n, n);
  const Vec2 c(n * 0.5f), half(n * 0.5f);
  const float r = static_cast<float>(radius), inner = std::max(r - kFrameWidth, 0.f);
  b.Fill([&](Vec2 p) { return -sdf::Box(p, c, half, r); }, dimColor);
  b.Fill([&](Vec2 p) { return std::max(sdf::Box(p, c, half, r), -sdf::Box(p, c, half - Vec2(kFrameWidth), inner)); },
         frameColor);
  return frameSprites_[radius] = ui::Sprite::Whole(b.ToTexture(), Vec4(border));
}

// Every shown text and control of the other canvases, in the root's space; big panels and
// backdrops are the screen itself and do not count.
void TutorialFocusOverlay::CollectContent(const ui::RectTransform& root, const ui::Rect& area,
                                          const engine::SceneObject* window, std::vector<ui::Rect>& out) const {
  const engine::SceneObject* own = &GetObject();
  while (own->Parent()) own = own->Parent();
  const float big = area.width * area.height * 0.15f;
  std::vector<const engine::SceneObject*> stack;
  // Over a window only the window's own content shows; what lies behind it does not count.
  if (window) {
    for (const auto& ch : window->Children()) stack.push_back(ch.get());
  } else {
    for (engine::Scene* scene : GetWorld().LoadedScenes())
      for (engine::SceneObject* o : scene->RootObjects())
        if (o != own) stack.push_back(o);
  }
  while (!stack.empty()) {
    const engine::SceneObject* o = stack.back();
    stack.pop_back();
    if (o->IsDestroying() || !o->ActiveInHierarchy()) continue;
    for (const auto& ch : o->Children()) stack.push_back(ch.get());
    auto* g = o->GetComponent<ui::Graphic>();
    auto* rt = o->GetComponent<ui::RectTransform>();
    if (!g || !rt || !g->Enabled() || g->DrawColor().w < 0.05f) continue;
    if (auto* t = o->GetComponent<ui::Text>(); t && t->text.empty()) continue;
    ui::Rect r;
    if (!ToRoot(root, rt->ScreenRect(), r) || r.width * r.height > big || Overlap(r, area) <= 0) continue;
    // With a little air round it, so the bar does not sit on its edge.
    out.push_back(ui::Rect::FromMinMax(r.Min() - Vec2(10), r.Max() + Vec2(10)));
  }
}

float TutorialFocusOverlay::HintCost(const ui::Rect& bar, const ui::Rect& keepClear,
                                     const std::vector<ui::Rect>& content) const {
  if (Overlap(bar, keepClear) > 0) return 1e30f;
  float cost = 0;
  for (const ui::Rect& r : content) cost += Overlap(bar, r);
  // Near the control it explains, and in the middle rather than aside.
  return cost + 15 * std::abs(bar.Center().y - keepClear.Center().y) + 2 * std::abs(bar.Center().x - keepClear.Center().x);
}

// The panel the lit control sits on, when that is a window drawn over the screen (the calendar):
// its nearest shown ancestor with a picture that spans a good part of the screen both ways, but not
// all of it.
const engine::SceneObject* TutorialFocusOverlay::TargetWindow(const ui::RectTransform& root, const ui::Rect& area,
                                                              ui::Rect& out) const {
  const engine::SceneObject* t = target_.Get();
  const float screen = area.width * area.height;
  if (screen <= 0) return nullptr;
  for (const engine::SceneObject* o = t ? t->Parent() : nullptr; o; o = o->Parent()) {
    auto* img = o->GetComponent<ui::Image>();
    auto* rt = o->GetComponent<ui::RectTransform>();
    if (!img || !rt || !img->Enabled() || img->DrawColor().w < 0.5f) continue;
    ui::Rect r;
    if (!ToRoot(root, rt->ScreenRect(), r)) continue;
    r = r.Intersect(area);
    // A strip (the shop's row) is not a window: the bar could find no room on it.
    if (r.Empty() || r.width < area.width * 0.4f || r.height < area.height * 0.4f) continue;
    if (r.width * r.height > screen * 0.9f) return nullptr;
    out = r;
    return o;
  }
  return nullptr;
}

const std::vector<TutorialFocusOverlay::HintShape>& TutorialFocusOverlay::HintShapes(float widest, float height, bool& remeasured) {
  ui::Text* t = hintText.Get();
  ui::RectTransform* tr = t ? t->GetRectTransform() : nullptr;
  const std::string text = t ? t->text : std::string();
  remeasured = hintShapes_.empty() || text != hintShapesText_ || hintShapesRoom_ != Vec2(widest, height);
  if (!remeasured) return hintShapes_;
  hintShapesText_ = text;
  hintShapesRoom_ = {widest, height};
  hintShapes_.clear();
  if (!t || !tr) {
    ui::RectTransform* h = hintPanel.Get();
    hintShapes_.push_back({{std::min(h ? h->SizeDelta().x : widest, widest), height}, 0, 0});
    return hintShapes_;
  }
  if (hintFontSize_ <= 0) hintFontSize_ = t->fontSize;
  const float textHeight = tr->SizeDelta().y;
  for (int fs = hintFontSize_, step = 0; fs >= kHintMinFontSize; fs -= 4, ++step) {
    t->fontSize = fs;
    const float penalty = 2500.f * step;
    const float line = t->PreferredWidth();
    if (line + 110 <= widest)
      hintShapes_.push_back({{std::clamp(line + 110, std::min(480.f, widest), widest), height}, fs, penalty});
    // Two rows: a little over half the line, as far as the words allow.
    for (float w = std::min(line * 0.5f + 110, widest); w <= widest + 0.5f; w += 30) {
      tr->SetSizeDelta({w - kHintTextPad, textHeight});
      if (t->PreferredHeight() <= textHeight) {
        hintShapes_.push_back({{w, height}, fs, penalty + 3000});
        break;
      }
    }
  }
  if (hintShapes_.empty()) hintShapes_.push_back({{widest, height}, kHintMinFontSize, 0});
  return hintShapes_;
}

void TutorialFocusOverlay::PlaceHint(const ui::Rect& area, const ui::Rect& keepClear) {
  ui::RectTransform* h = hintPanel.Get();
  auto* root = GetObject().GetComponent<ui::RectTransform>();
  if (!h || !root) return;
  // Inside the screen's margins, and inside the window the control sits on.
  ui::Rect bounds = ui::Rect::FromMinMax(area.Min() + Vec2(kHintMargin), area.Max() - Vec2(kHintMargin));
  ui::Rect windowRect;
  const engine::SceneObject* window = TargetWindow(*root, area, windowRect);
  if (window) {
    const ui::Rect inner = ui::Rect::FromMinMax(windowRect.Min() + Vec2(kHintWindowMargin),
                                                windowRect.Max() - Vec2(kHintWindowMargin));
    if (!inner.Intersect(bounds).Empty()) bounds = inner.Intersect(bounds);
  }
  std::vector<ui::Rect> content;
  CollectContent(*root, area, window, content);

  bool remeasured = false;
  const std::vector<HintShape>& shapes = HintShapes(std::min(bounds.width, 1400.f), h->SizeDelta().y, remeasured);
  if (!remeasured && hintPlaced_ && hintShape_ < shapes.size() && bounds == hintBounds_ && keepClear == hintKeepClear_ &&
      content == hintContent_)
    return;
  hintBounds_ = bounds;
  hintKeepClear_ = keepClear;
  hintContent_ = std::move(content);

  auto bar = [](Vec2 at, Vec2 size) { return ui::Rect{at.x, at.y, size.x, size.y}; };
  float best = 1e30f;
  size_t bestShape = 0;
  Vec2 bestAt{bounds.Center().x - shapes[0].size.x * 0.5f, bounds.Center().y - shapes[0].size.y * 0.5f};
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Vec2 size = shapes[i].size;
    const float lowX = bounds.x, highX = std::max(bounds.x, bounds.Max().x - size.x);
    const float lowY = bounds.y, highY = std::max(bounds.y, bounds.Max().y - size.y);
    // Centred on the control or on the screen, or beside the control.
    for (float left : {keepClear.Center().x - size.x * 0.5f, bounds.Center().x - size.x * 0.5f, keepClear.x - 20 - size.x,
                       keepClear.Max().x + 20}) {
      const float x = std::clamp(left, lowX, highX);
      for (float y = lowY; y <= highY; y += 10) {
        const float c = HintCost(bar({x, y}, size), keepClear, hintContent_) + shapes[i].penalty;
        if (c < best) {
          best = c;
          bestShape = i;
          bestAt = {x, y};
        }
      }
    }
  }
  // Stays put while the screen settles unless the new place is clearly better.
  if (hintPlaced_ && hintShape_ < shapes.size()) {
    const ui::Rect was = bar(hintAt_, shapes[hintShape_].size);
    const float now = HintCost(was, keepClear, hintContent_) + shapes[hintShape_].penalty;
    if (now < 1e29f && now <= best + 400 && was.Intersect(bounds).width >= was.width - 0.5f &&
        was.Intersect(bounds).height >= was.height - 0.5f) {
      bestAt = hintAt_;
      bestShape = hintShape_;
    }
  }
  hintAt_ = bestAt;
  hintShape_ = bestShape;
  hintPlaced_ = true;
  const HintShape& shape = shapes[bestShape];
  ui::Text* t = hintText.Get();
  ui::RectTransform* tr = t ? t->GetRectTransform() : nullptr;
  if (t && tr) {
    t->fontSize = shape.fontSize;
    tr->SetSizeDelta({shape.size.x - kHintTextPad, tr->SizeDelta().y});
  }
  const Vec2 pivot = root->Pivot();
  h->Set(pivot, pivot, {0, 0}, bestAt, shape.size);
}

// Everything is placed in the overlay root's own space, from the target's rect on the screen, so
// the target may sit on any canvas.
void TutorialFocusOverlay::Layout() {
  auto* root = GetObject().GetComponent<ui::RectTransform>();
  if (!root || !IsShowingHole()) {
    // A target that is not on screen (a panel not opened yet) leaves the screen usable.
    ShowParts(false);
    return;
  }
  ShowParts(true);
  Vec2 lo(1e9f), hi(-1e9f);
  auto span = [&](const engine::SceneObject& o) {
    ui::Rect r;
    if (!ToRoot(*root, o.GetComponent<ui::RectTransform>()->ScreenRect(), r)) return;
    lo = glm::min(lo, r.Min());
    hi = glm::max(hi, r.Max());
  };
  span(*target_);
  if (const engine::SceneObject* c = litCompanion_.Get();
      c && !c->IsDestroying() && c->ActiveInHierarchy() && c->GetComponent<ui::RectTransform>())
    span(*c);
  const ui::Rect area = root->GetRect();
  lo = glm::max(lo - Vec2(kPadding), area.Min());
  hi = glm::min(hi + Vec2(kPadding), area.Max());
  hi = glm::max(hi, lo);
  // Panes: above, below, then the two sides between them.
  const ui::Rect rects[4] = {ui::Rect::FromMinMax({area.x, hi.y}, area.Max()),
                             ui::Rect::FromMinMax(area.Min(), {area.Max().x, lo.y}),
                             ui::Rect::FromMinMax({area.x, lo.y}, {lo.x, hi.y}),
                             ui::Rect::FromMinMax({hi.x, lo.y}, {area.Max().x, hi.y})};
  // The root's pivot is its local origin: anchor every part there.
  const Vec2 pivot = root->Pivot();
  auto put = [&](ui::RectTransform& r, const ui::Rect& at) {
    r.Set(pivot, pivot, {0, 0}, at.Min(), at.Size());
  };
  for (size_t i = 0; i < panes.size() && i < 4; ++i)
    if (ui::Image* p = panes[i].Get()) {
      put(*p->GetRectTransform(), rects[i]);
      p->raycastTarget = block_;
    }
  const ui::Rect hole = ui::Rect::FromMinMax(lo, hi);
  if (ui::Image* f = frame.Get()) {
    // Round the control's corners at the padding's distance, so the outline runs parallel to it.
    const float radius = std::min({TargetCornerRadius(*root) + kPadding, hole.width * 0.5f, hole.height * 0.5f});
    f->sprite = FrameSprite(static_cast<int>(std::lround(std::max(radius, 0.f))));
    f->type = ui::ImageType::Sliced;
    f->fillCenter = false;
    f->color = ui::colors::kWhite;
    put(*f->GetRectTransform(), hole);
  }
  const float bob = kArrowBob * 0.5f * (1 - std::cos(static_cast<float>(clock_) * 3.14159265f / kArrowBobSeconds));
  ui::Rect keepClear = hole;
  if (ui::RectTransform* r = arrow.Get()) {
    const Vec2 size = r->SizeDelta();
    // Above the hole, pointing down; below it, pointing up, when the top of the screen is too near.
    const bool above = hi.y + size.y + kArrowBob <= area.Max().y;
    const Vec2 centre{hole.Center().x, above ? hi.y + size.y * 0.5f + bob : lo.y - size.y * 0.5f - bob};
    r->Set(pivot, pivot, {0.5f, 0.5f}, centre, size);
    r->GetTransform().SetLocalEulerAngles(Vec3(0, 0, above ? 180 : 0));
    // The chevron is drawn along the edge next to the hole: that band, bobbing, stays clear.
    const float reach = size.y * 0.2f + kArrowBob + 6;
    keepClear = ui::Rect::FromMinMax({lo.x, above ? lo.y : lo.y - reach}, {hi.x, above ? hi.y + reach : hi.y});
  }
  keepClear = ui::Rect::FromMinMax(keepClear.Min() - Vec2(12), keepClear.Max() + Vec2(12));
  PlaceHint(area, keepClear);
}

void FocusOnTargetAction::Begin(engine::SceneObject* target) {
  target_ = target;
  t_ = 0;
  if (target) rest_ = target->GetTransform().LocalScale();
  if (TutorialFocusOverlay* o = overlay_.Get()) {
    engine::Ref<engine::SceneObject> companion = o->companion;
    o->Focus(target, block_, hint_);
    if (withCompanion_) o->litCompanion_ = companion;
  }
}

bool FocusOnTargetAction::Tick(float dt) {
  engine::SceneObject* o = target_.Get();
  if (!o) return false;
  t_ += dt;
  const float k = std::min(t_ / seconds_, 1.f);
  o->GetTransform().SetLocalScale(rest_ * (1 + pulse_ * std::sin(k * 3.14159265f)));
  return k < 1;
}

void FocusOnTargetAction::Halt() {
  if (engine::SceneObject* o = target_.Get()) o->GetTransform().SetLocalScale(rest_);
}

void ScrollToEndAction::Begin(engine::SceneObject* target) {
  target_ = target;
  t_ = 0;
  auto* s = target ? target->GetComponent<ui::ScrollRect>() : nullptr;
  if (s) {
    s->StopMovement();
    from_ = s->HorizontalNormalizedPosition();
  }
}

bool ScrollToEndAction::Tick(float dt) {
  engine::SceneObject* o = target_.Get();
  auto* s = o ? o->GetComponent<ui::ScrollRect>() : nullptr;
  if (!s) return false;
  t_ += dt;
  const float k = seconds_ > 0 ? std::min(t_ / seconds_, 1.f) : 1.f;
  const float eased = 1 - (1 - k) * (1 - k);
  s->SetHorizontalNormalizedPosition(from_ + (1 - from_) * eased);
  return k < 1;
}
