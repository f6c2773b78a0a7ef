/*
 * Gives each UI test a fresh world and a way to feed it pointer input at screen pixels. SetUp adds
 * the event system before anything uses it, then sets the screen size and creates the canvas.
 * Recorder turns the callbacks an object receives into text, so a test can compare their order
 * across several objects.
 */
#pragma once
// Shared set-up of the UI tests: a world with an event system and one overlay canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"

namespace uitest {
using namespace engine;
using namespace engine::ui;

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.CreateEmptyScene("ui");
    events = &world.AddSubsystem<UiEventSystem>(world);
    SetScreen(1920, 1080);
    canvas = CreateCanvas(world, "Canvas");
  }
  // Writes through events, so it can run only after SetUp has added the event system.
  void SetScreen(int w, int h) {
    events->screen.width = w;
    events->screen.height = h;
  }
  // Press and release hit the same pixel with no move between them, so no drag starts.
  void Tap(Vec2 p) {
    events->PointerDown(0, p.x, p.y);
    events->PointerUp(0, p.x, p.y);
  }
  World world;
  UiEventSystem* events = nullptr;
  RectTransform* canvas = nullptr;
};

// Writes every pointer event it gets to a shared log as "name:event".
struct Recorder : Behaviour<Recorder>, IPointerDown, IPointerUp, IPointerClick, IPointerEnter, IPointerExit,
                  IBeginDrag, IDrag, IEndDrag, IDrop {
  // The log is not owned: it must outlive the recorder, and recorders sharing it interleave in
  // arrival order.
  Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  std::string name;
  std::vector<std::string>* log;
  Vec2 canvasDragSum{0};
  void Note(const char* what) { log->push_back(name + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& e) override {
    canvasDragSum += e.canvasDelta;
    Note("drag");
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
};

}  // namespace uitest
