/*
 * Wires one counting player to each of the controller's feedback lists, then drives the object
 * through start, reuse, damage and a contact to see which list answers. Counts are never reset, so
 * each expectation builds on the steps before it.
 */
#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "enemies/DamageablesFeedbackController.h"

using namespace engine;

namespace {
// The step captures this, so a Counted must stay where it was built; a copy's own count would
// never rise.
struct Counted {
  int plays = 0;
  Ref<FeedbackPlayer> player;
  Counted(World& w, SceneObject* parent, const char* name) {
    auto* p = w.CreateObject(name, parent)->AddComponent<FeedbackPlayer>();
    p->AddStep(FeedbackStep::Invoke([this] { ++plays; }));
    player = p;
  }
};
}  // namespace

TEST(DamageablesFeedbackControllerTest, PlaysOnStartDamageExplodeContactAndOnlyLaterEnables) {
  fixture::PlaneScene s;
  SceneObject* o = s.world.CreateObject("bunker");
  // Kept inactive until the lists are filled, so the first enabling finds them complete.
  o->SetActive(false);
  auto* target = o->AddComponent<fixture::Target>();
  auto* fb = o->AddComponent<DamageablesFeedbackController>();
  SceneObject* holder = s.world.CreateObject("feedbacks");
  Counted start(s.world, holder, "start"), enable(s.world, holder, "enable"), damage(s.world, holder, "damage"),
      explode(s.world, holder, "explode"), contact(s.world, holder, "contact");
  fb->feedbackPlayersToPlayOnStart = {start.player};
  fb->feedbackPlayersToPlayOnEnable = {enable.player};
  fb->feedbackPlayersToPlayOnDamage = {damage.player};
  fb->feedbackPlayersToPlayOnExplode = {explode.player};
  fb->feedbackPlayersToPlayOnCollision = {contact.player};
  o->SetActive(true);
  s.Frames(1);
  EXPECT_EQ(start.plays, 1);
  EXPECT_EQ(enable.plays, 0);  // the first enabling is not a reuse
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(enable.plays, 1);
  target->TakeDamage(30);
  EXPECT_EQ(damage.plays, 1);
  // The fatal hit plays the damage list as well as the explode list.
  target->TakeDamage(100);
  EXPECT_EQ(damage.plays, 2);
  EXPECT_EQ(explode.plays, 1);
  fb->OnCollisionBegin(Collision{});
  EXPECT_EQ(contact.plays, 1);
  EXPECT_EQ(start.plays, 1);
}
