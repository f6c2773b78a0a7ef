/*
 * Runs tweens and sequences stored as pooled nodes, which handles find by slot and generation. For
 * each top-level node Update calls Step, which checks the link, uses up the delay, lets Start read
 * the start values and hands the new time to SetPosition. That either writes through the node's
 * track or moves a sequence's timeline, which drives its children through the same Start and
 * SetPosition. User code can run in the middle of all this, so callers compare the node's epoch
 * after calling out and stop if it changed, while Busy keeps dead nodes' storage until the
 * outermost call returns.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Float frame steps summed up miss exact boundaries by a few ulps; a microsecond of slack makes
// 120 steps of 1/120 s finish a 1 s tween on the 120th update.
constexpr double kEps = 1e-6;
constexpr uint32_t kNoSlot = 0xffffffffu;
constexpr double kInf = std::numeric_limits<double>::infinity();

enum Callback { kOnStart, kOnUpdate, kOnStepComplete, kOnComplete, kOnKill, kCallbackCount };

}  // namespace

namespace detail {

// Weak reference to a node. The defaults match nothing: the slot is out of range and generations
// start at 1.
struct Ref {
  uint32_t slot = kNoSlot;
  uint32_t gen = 0;
};

// Rarely used parts, allocated on first use to keep nodes small for the update loop.
// Callbacks sit behind their own allocation: one replaced while it runs is parked, not moved,
// so the running closure stays where it is.
using CallbackPtr = std::unique_ptr<std::function<void()>>;
using LinkPtr = std::unique_ptr<std::function<bool()>>;

struct Extras {
  CallbackPtr callbacks[kCallbackCount];
  LinkPtr link;
  std::string id;
};

// Either a child or a callback. A non-empty `fn` is what marks a callback, and `child` then stays
// unset, so test `fn` before resolving `child`.
struct SeqEntry {
  double at = 0;
  double len = 0;  // child's delay plus all its loops; 0 for callbacks
  Ref child;
  std::function<void()> fn;  // set for callbacks
};

struct SeqData {
  std::vector<SeqEntry> entries;  // sorted by `at`, ties in insertion order
  double lastAt = 0;              // where Join places the next item
  int loop = 0;                   // loop the timeline was last rendered in
  double tl = -1;                 // timeline time last rendered; -1: nothing yet this loop
};

// Fields the per-frame step touches come first, to share a cache line.
struct Node {
  uint32_t gen = 1;    // moves on at death, which invalidates every handle
  uint32_t epoch = 0;  // moves on at death and at every jump, so running code notices a callback's meddling
  // Goes false at the start of Kill, while the slot itself is only handed out again after Flush
  // has emptied it.
  bool alive = false;
  bool nested = false;
  bool playing = true;
  bool complete = false;
  bool captured = false;    // start values read (or the sequence begun)
  bool startFired = false;  // OnStart ran for the current run
  bool realTime = false;
  bool autoKill = true;
  bool completing = false;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1 endless
  int completedLoops = 0;
  float delay = 0;
  double duration = 0;  // one loop
  double delayElapsed = 0;
  double position = 0;  // time played after the delay, over all loops
  std::unique_ptr<TweenTrack> track;
  std::unique_ptr<Extras> extras;
  std::unique_ptr<SeqData> seq;
  const void* target = nullptr;
  uint32_t slot = 0;
  // Meaningful only while `nested` is set. A sequence kills its children when it dies, so a living
  // child's parent slot still holds its own sequence.
  uint32_t parent = kNoSlot;
};

// Fixed-size chunks: growing never moves a node that a caller or a running callback holds.
class NodePool {
 public:
  size_t size() const { return size_; }
  // The high bits pick the chunk and the low eight the place in it: slot 300 is chunk 1, place 44.
  Node& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
  const Node& operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
  void emplace_back() {
    // A new chunk is due whenever the size is a multiple of 256. The pool never shrinks; dead
    // slots come back through free_ instead.
    if ((size_ & kMask) == 0) chunks_.push_back(std::make_unique<Node[]>(kChunk));
    ++size_;
  }

 private:
  static constexpr size_t kShift = 8;
  static constexpr size_t kChunk = size_t{1} << kShift;
  static constexpr size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  size_t size_ = 0;
};

namespace {

int Loops(const Node& n) {
  if (n.duration <= 0) return n.loops < 0 ? 1 : n.loops;  // an endless zero-length loop would never end
  return n.loops;
}

double Total(const Node& n) {
  if (n.duration <= 0) return 0;
  const int loops = Loops(n);
  return loops < 0 ? kInf : n.duration * loops;
}

struct LoopPos {
  int loop = 0;
  double local = 0;  // seconds into the loop
  double frac = 0;   // local / duration
  bool end = false;  // at the very end of the last loop
};

// The one division per step lives here; `frac` saves the caller another.
LoopPos Locate(const Node& n, double pos) {
  const int loops = Loops(n);
  // The end is reported as the last loop at full length, not as the start of one more loop, so a
  // finished Restart tween shows its end value. Zero-length nodes leave here too, which keeps the
  // division below away from a zero duration.
  if (loops >= 0 && pos >= Total(n) - kEps) return {loops - 1, n.duration, 1.0, true};
  double q = pos / n.duration;
  // Snaps a position within kEps of a loop boundary onto it, so a loop is not counted a frame
  // late. With duration 0.5 and position 1.2, q is 2.4: loop 2, frac 0.4, local 0.2.
  const double nearest = std::floor(q + 0.5);
  if (std::abs(q - nearest) * n.duration < kEps) q = nearest;
  const double k = std::floor(q);
  const double frac = std::max(0.0, q - k);
  return {static_cast<int>(k), frac * n.duration, frac, false};
}

bool Odd(int k) { return (k & 1) != 0; }

}  // namespace

class TweenCore {
 public:
  explicit TweenCore(TweenManager* owner) : owner_(owner) {}

  // Storage stays put while callbacks run; released once the outermost call returns.
  struct Busy {
    explicit Busy(TweenCore& c) : core(c) { ++core.depth_; }
    ~Busy() {
      if (--core.depth_ == 0) core.Flush();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenCore& core;
  };

  // The generation check is what turns an old handle into nullptr after its slot has been given to
  // another tween.
  Node* Get(uint32_t slot, uint32_t gen) {
    if (slot >= nodes_.size()) return nullptr;
    Node& n = nodes_[slot];
    return n.alive && n.gen == gen ? &n : nullptr;
  }
  Node* Get(const Ref& r) { return Get(r.slot, r.gen); }
  Node& At(uint32_t slot) { return nodes_[slot]; }

  // Reuses a dead slot if there is one. The node is reset to defaults except for its generation,
  // which must carry on from the previous tenant or that tenant's handles would match the new
  // node. Negative durations become 0. Every node starts as a top-level one in active_; Adopt
  // takes it out of that role later.
  Ref Create(std::unique_ptr<TweenTrack> track, double duration, bool sequence) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(nodes_.size());
      nodes_.emplace_back();
    }
    Node& n = nodes_[slot];
    const uint32_t gen = n.gen;
    n = Node{};
    n.gen = gen;
    n.slot = slot;
    n.alive = true;
    n.ease = sequence ? Ease::Linear : defaultEase_;
    n.duration = std::max(0.0, duration);
    n.track = std::move(track);
    if (sequence) n.seq = std::make_unique<SeqData>();
    active_.push_back({slot, gen});
    ++liveRoots_;
    return {slot, gen};
  }

  void Update(double scaledDt, double realDt) {
    if (updating_) return;  // an Update from inside a callback would re-run this frame
    struct Scope {
      explicit Scope(bool& f) : flag(f) { flag = true; }
      ~Scope() { flag = false; }
      bool& flag;
    } scope(updating_);
    // Declared after `scope`, so it is destroyed first: when this is the outermost call, Flush
    // runs with updating_ still set, and an Update called from a captured object's destructor is
    // ignored as well.
    Busy busy(*this);
    scaledDt = std::max(0.0, scaledDt);
    realDt = std::max(0.0, realDt);
    // Index loop up to the count at entry: tweens made by callbacks append and wait for the next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
      // Copied, not referenced, because a callback that creates a tween can make active_
      // reallocate.
      const Ref r = active_[i];
      Node& n = nodes_[r.slot];
      if (!n.alive || n.gen != r.gen || n.nested) continue;
      Step(n, n.realTime ? realDt : scaledDt);
    }
    // Done after the loop because the loop indexes active_. Adopted nodes are dropped along with
    // dead ones, since from then on their sequence steps them.
    if (needCompact_) {
      needCompact_ = false;
      std::erase_if(active_, [this](const Ref& r) {
        const Node& n = nodes_[r.slot];
        return !n.alive || n.gen != r.gen || n.nested;
      });
    }
  }

  // --- control -------------------------------------------------------------------------------

  void Kill(Node& n, bool silent) {
    // The node is marked dead and its generation moved on before any callback runs, so inside
    // OnKill the handle is already inactive and a second Kill does nothing. Children die before
    // their sequence's own OnKill fires, and a silent kill is silent for them too. The slot goes
    // to the graveyard last; its track and closures may still be running further up the stack.
    if (!n.alive) return;
    n.alive = false;
    ++n.gen;
    ++n.epoch;
    if (!n.nested) {
      --liveRoots_;
      needCompact_ = true;
    }
    if (n.seq) {
      for (const SeqEntry& e : n.seq->entries)
        if (!e.fn)
          if (Node* c = Get(e.child)) Kill(*c, silent);
    }
    if (!silent) Fire(n, kOnKill);
    graveyard_.push_back(n.slot);
  }

  // Skips what is left of the delay and moves to the total length, firing OnStart if it has not
  // fired yet, then the update, step and complete callbacks. A paused tween can be completed as
  // well. Nested, already complete and endless nodes are left alone.
  void Complete(Node& n) {
    // `completing`: an OnUpdate that calls Complete would otherwise recurse through the jump.
    if (!n.alive || n.nested || n.complete || n.completing || Loops(n) < 0) return;
    if (LinkDead(n)) return;
    n.completing = true;
    // Moving the epoch on makes a step that is already in progress give up, for example when
    // Complete is called from that tween's own OnUpdate.
    const uint32_t e = ++n.epoch;
    n.delayElapsed = n.delay;
    if (Start(n, false) && SetPosition(n, Total(n), false) && n.autoKill && n.epoch == e) Kill(n, false);
    n.completing = false;
  }

  // Serves both Restart (play = true) and Rewind (play = false). The new epoch tells any running
  // step to stop, which also lets OnComplete restart its own tween: Finish then returns false and
  // Step never reaches the auto-kill. Start values captured earlier are kept, not read again from
  // the target.
  void Restart(Node& n, bool includeDelay, bool play) {
    if (!n.alive || n.nested) return;
    if (LinkDead(n)) return;
    ++n.epoch;
    ResetToStart(n);
    if (!n.alive) return;
    n.startFired = false;
    n.delayElapsed = includeDelay ? 0.0 : static_cast<double>(n.delay);
    n.playing = play;
  }

  // Hands a top-level node over to sequence `s`. Both must belong to this manager and must not
  // have started or been nested; otherwise nothing changes and the result is false. The child is
  // forced to play, endless loops become one, and it no longer counts as a root.
  bool Adopt(Node& s, const TweenHandle& h, double at) {
    if (!s.alive || !s.seq || s.captured || s.nested) return false;
    if (h.mgr_ != owner_) return false;
    Node* c = Get(h.slot_, h.gen_);
    if (!c || c == &s || c->nested || c->captured) return false;
    c->nested = true;
    c->parent = s.slot;
    c->playing = true;
    if (c->loops < 0) c->loops = 1;
    --liveRoots_;
    needCompact_ = true;
    SeqEntry entry;
    entry.at = std::max(0.0, at);
    // The length is fixed here, which is why the handle's timing settings are ignored once nested.
    // A delay of 0.5 and two loops of 1 s take up 2.5 s of the timeline.
    entry.len = static_cast<double>(c->delay) + Total(*c);
    entry.child = {c->slot, c->gen};
    Insert(s, std::move(entry));
    return true;
  }

  bool AddCallback(Node& s, double at, std::function<void()> fn) {
    if (!s.alive || !s.seq || s.captured || s.nested || !fn) return false;
    SeqEntry entry;
    entry.at = std::max(0.0, at);
    entry.fn = std::move(fn);
    Insert(s, std::move(entry));
    return true;
  }

  // Collects references first, in slot order, so that the caller can run callbacks that create or
  // kill tweens without disturbing the search.
  std::vector<Ref> Matching(const std::function<bool(const Node&)>& pred) {
    std::vector<Ref> hits;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (const Node& n = nodes_[i]; n.alive && pred(n)) hits.push_back({n.slot, n.gen});
    return hits;
  }

  // Nested tweens match too: they are killed on their own, without being completed, and their
  // sequence plays on without them. The second Get is needed because Complete may already have
  // auto-killed the node; if it did nothing, as with endless loops, Kill still follows.
  int KillMatching(const std::function<bool(const Node&)>& pred, bool complete) {
    Busy busy(*this);
    int killed = 0;
    for (const Ref& r : Matching(pred)) {
      Node* n = Get(r);
      if (!n) continue;  // went with a sequence killed earlier in this loop
      ++killed;
      if (complete && !n->nested) Complete(*n);
      if ((n = Get(r))) Kill(*n, false);
    }
    return killed;
  }

  // Works on a copied list because OnKill may add to active_. Children go with their sequence and
  // are not counted.
  int KillAllRoots() {
    Busy busy(*this);
    std::vector<Ref> roots;
    for (const Ref& r : active_)
      if (Node* n = Get(r); n && !n->nested) roots.push_back(r);
    int killed = 0;
    for (const Ref& r : roots)
      if (Node* n = Get(r)) {
        Kill(*n, false);
        ++killed;
      }
    return killed;
  }

  // Paused tweens, tweens waiting out a delay and children not yet reached by their sequence
  // count; complete ones do not, even when kept alive. A null target never matches, or every tween
  // without a target would.
  bool IsTweening(const void* target) const {
    if (!target) return false;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (const Node& n = nodes_[i]; n.alive && n.target == target && !n.complete) return true;
    return false;
  }

  // Only the outermost sequence can be paused, so its state decides for everything nested below
  // it. A child that has finished reports false even while the sequence runs on.
  bool IsPlaying(const Node& n) const {
    const Node* root = &n;
    while (root->nested) root = &nodes_[root->parent];
    return root->playing && !root->complete && !n.complete;
  }

  int Count() const { return liveRoots_; }
  void SetDefaultEase(Ease e) { defaultEase_ = e; }
  Ease DefaultEase() const { return defaultEase_; }

  Extras& ExtrasOf(Node& n) {
    if (!n.extras) n.extras = std::make_unique<Extras>();
    return *n.extras;
  }

  // During a callback the replaced one may be the one running: park it until the outermost call returns.
  void SetCallback(Node& n, int which, std::function<void()> fn) {
    CallbackPtr& slot = ExtrasOf(n).callbacks[which];
    if (depth_ > 0 && slot) retired_.push_back(std::move(slot));
    slot = fn ? std::make_unique<std::function<void()>>(std::move(fn)) : nullptr;
  }
  void SetLink(Node& n, std::function<bool()> fn) {
    LinkPtr& slot = ExtrasOf(n).link;
    if (depth_ > 0 && slot) retiredLinks_.push_back(std::move(slot));
    slot = fn ? std::make_unique<std::function<bool()>>(std::move(fn)) : nullptr;
  }

 private:
  // --- stepping --------------------------------------------------------------------------------

  void Step(Node& n, double dt) {
    const uint32_t e = n.epoch;
    // Tested before the pause and delay checks, so a paused or waiting tween whose object is gone
    // is removed as well.
    if (LinkDead(n)) return;
    if (!n.playing || n.complete) return;
    if (n.delayElapsed < n.delay) {
      n.delayElapsed += dt;
      if (n.delayElapsed < n.delay - kEps) return;
      // Time beyond the delay goes into the tween. With a delay of 0.2 and 0.19 already waited, a
      // step of 0.03 starts the tween and plays about 0.02 of it.
      dt = std::max(0.0, n.delayElapsed - n.delay);
      n.delayElapsed = n.delay;
    }
    if (!Start(n, false)) return;
    if (!SetPosition(n, n.position + dt, false)) return;
    if (n.complete && n.autoKill && n.epoch == e) Kill(n, false);
  }

  // Reads start values the first time and fires OnStart once per run. False if a callback
  // killed or moved the tween.
  bool Start(Node& n, bool silent) {
    // Compared again after each call out. `captured` is set before Capture because the getter is
    // user code and must not lead to a second capture. A silent start reads the values but leaves
    // OnStart due for a later, audible one.
    const uint32_t e = n.epoch;
    if (!n.captured) {
      if (LinkDead(n)) return false;
      n.captured = true;
      if (n.track) n.track->Capture();
      if (n.epoch != e) return false;
    }
    if (!n.startFired && !silent) {
      n.startFired = true;
      Fire(n, kOnStart);
    }
    return n.epoch == e;
  }

  bool SetPosition(Node& n, double pos, bool silent) {
    return n.seq ? SetSequencePosition(n, pos, silent) : SetTweenPosition(n, pos, silent);
  }

  // Writes the value first, then updates the state, then fires callbacks, so OnUpdate sees the new
  // value and position. Returns false as soon as the setter or a callback has killed or moved the
  // node, and the caller must then leave it alone.
  bool SetTweenPosition(Node& n, double pos, bool silent) {
    const uint32_t e = n.epoch;
    pos = std::clamp(pos, 0.0, Total(n));
    const LoopPos lp = Locate(n, pos);
    if (n.track) {
      if (LinkDead(n)) return false;
      double f = lp.frac;
      // Odd loops run the curve backwards. A two-loop yoyo ends in loop 1 with frac 1, so f is 0
      // and the target finishes exactly on its start value.
      if (n.loopType == LoopType::Yoyo && Odd(lp.loop)) f = 1.0 - f;
      const int cycle = n.loopType == LoopType::Incremental ? lp.loop : 0;
      n.track->Apply(Evaluate(n.ease, static_cast<float>(f)), cycle);
      if (n.epoch != e) return false;
    }
    n.position = pos;
    const int done = lp.end ? Loops(n) : lp.loop;
    if (silent) {
      n.completedLoops = done;
      n.complete = lp.end;
      return true;
    }
    Fire(n, kOnUpdate);
    if (n.epoch != e) return false;
    // Going back only lowers the count. Going forward fires once per finished loop, even if one
    // long frame covers several, and the count is raised first so the callback reads the right
    // number.
    if (done < n.completedLoops) n.completedLoops = done;
    while (n.completedLoops < done) {
      ++n.completedLoops;
      Fire(n, kOnStepComplete);
      if (n.epoch != e) return false;
    }
    return Finish(n, lp.end, e);
  }

  // Sets `complete` before OnComplete so the handle already reports it there. A child rendered at
  // its end again does not fire twice, and leaving the end clears the flag so a later arrival
  // counts anew.
  bool Finish(Node& n, bool end, uint32_t e) {
    if (!end) {
      n.complete = false;
      return true;
    }
    if (n.complete) return true;
    n.complete = true;
    Fire(n, kOnComplete);
    return n.epoch == e;
  }

  // Maps a time within a loop to a time on the timeline. With a duration of 2, yoyo loop 1 at
  // local 0.5 gives f = 0.75, so 1.5. The clamp cuts off curves that overshoot, as there is
  // nothing to show outside the timeline; such a curve can still move the timeline backwards
  // within a loop.
  double TimelineAt(const Node& s, int loop, double local) const {
    const double d = s.duration;
    if (d <= 0) return 0;
    double f = local / d;
    if (s.loopType == LoopType::Yoyo && Odd(loop)) f = 1.0 - f;
    if (s.ease == Ease::Linear) return std::clamp(f * d, 0.0, d);  // keep double precision for callback times
    return std::clamp(d * static_cast<double>(Evaluate(s.ease, static_cast<float>(f))), 0.0, d);
  }

  // Plays every loop crossed on the way to `pos`, not just the last one, so callbacks and children
  // in skipped stretches are still handled. Children are driven through RenderTo; the sequence's
  // own update and completion callbacks come after them.
  bool SetSequencePosition(Node& s, double pos, bool silent) {
    const uint32_t e = s.epoch;
    SeqData& q = *s.seq;
    pos = std::clamp(pos, 0.0, Total(s));
    const bool forward = pos >= s.position;
    s.position = pos;
    const LoopPos lp = Locate(s, pos);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    if (forward) {
      while (q.loop < lp.loop) {
        if (!RenderTo(s, TimelineAt(s, q.loop, s.duration), silent)) return false;
        ++q.loop;
        const bool fire = !silent && s.completedLoops < q.loop;
        s.completedLoops = q.loop;
        if (fire) {
          Fire(s, kOnStepComplete);
          if (s.epoch != e) return false;
        }
        // Restart and Incremental loops put the children back to their starts and set the time to
        // -1, so items at time 0 lie ahead of the playhead again. Yoyo loops simply turn round
        // where they are.
        if (!yoyo) {
          RewindChildren(s);
          if (s.epoch != e) return false;
          q.tl = -1;
        }
      }
    } else {
      // Taken when a parent timeline runs back over this sequence: each loop is unwound to its
      // beginning before the previous one is entered.
      while (q.loop > lp.loop) {
        if (!RenderTo(s, TimelineAt(s, q.loop, 0), silent)) return false;
        --q.loop;
        // Restart loops jump: the earlier loop ended with every child at its end.
        if (!yoyo && !RenderTo(s, s.duration, true)) return false;
      }
      s.completedLoops = lp.loop;
    }
    if (!RenderTo(s, TimelineAt(s, lp.loop, lp.local), silent)) return false;
    if (silent) {
      if (lp.end) s.completedLoops = Loops(s);
      s.complete = lp.end;
      return true;
    }
    Fire(s, kOnUpdate);
    if (s.epoch != e) return false;
    // Locate reports the end as the last loop, so the loop above stops one short. With three loops
    // it counts 1 and 2, and the third is counted here.
    if (lp.end && !s.complete && s.completedLoops < Loops(s)) {
      s.completedLoops = Loops(s);
      Fire(s, kOnStepComplete);
      if (s.epoch != e) return false;
    }
    return Finish(s, lp.end, e);
  }

  // Moves the timeline to b, stopping at every start, end and callback in between so that events
  // fire in timeline order even when one frame (or Complete) spans many of them.
  bool RenderTo(Node& s, double b, bool silent) {
    // Example: A covers 0 to 1 and B covers 1 to 2. A move from 0.9 to 1.2 stops at 1 first, where
    // A finishes and B reads its start from the value A left, and only then goes on to 1.2.
    SeqData& q = *s.seq;
    while (q.tl != b) {
      const double a = q.tl;
      double next = b;
      for (const SeqEntry& it : q.entries) {
        for (double t : {it.at, it.at + it.len}) {
          if (b > a ? (t > a && t < next) : (t < a && t > next)) next = t;
        }
      }
      if (!RenderSpan(s, next, silent)) return false;
    }
    return true;
  }

  // Children touched by the move go to their own local time, in time order going forward and in
  // reverse going back, so the later item wins on a shared property. A callback fires when the
  // playhead arrives on it.
  bool RenderSpan(Node& s, double b, bool silent) {
    SeqData& q = *s.seq;
    const double a = q.tl;
    // Stored before anything is called: a callback that restarts the sequence sets the time to -1,
    // and writing it afterwards would undo that.
    q.tl = b;
    const uint32_t e = s.epoch;
    const std::vector<SeqEntry>& list = q.entries;
    // The start of the span is excluded and its end included in both directions, so a callback the
    // playhead has stopped on does not fire again when it moves off. Starting from -1 is what
    // makes a callback at time 0 fire.
    if (b > a) {
      for (size_t i = 0; i < list.size(); ++i) {
        const SeqEntry& it = list[i];
        if (it.at > b) break;
        if (it.fn) {
          if (it.at > a && !silent) it.fn();
        } else if (it.at + it.len > a) {
          RenderChild(it, b - it.at, silent);
        }
        if (s.epoch != e) return false;
      }
    } else {
      for (size_t i = list.size(); i-- > 0;) {
        const SeqEntry& it = list[i];
        if (it.at >= a) continue;
        if (it.fn) {
          if (it.at >= b && !silent) it.fn();
        } else if (it.at + it.len >= b) {
          RenderChild(it, b - it.at, silent);
        }
        if (s.epoch != e) return false;
      }
    }
    return true;
  }

  void RenderChild(const SeqEntry& it, double local, bool silent) {
    Node* c = Get(it.child);
    if (!c || LinkDead(*c)) return;
    // Clamping first sends a child that was passed over to its exact end. Placed at 1 with a delay
    // of 0.5 and a length of 1.5, a child is 0.2 in when the timeline is at 1.7.
    local = std::clamp(local, 0.0, it.len) - static_cast<double>(c->delay);
    if (local < -kEps) {
      // Back inside its delay: show the start, if it ever wrote anything.
      if (c->captured) SetPosition(*c, 0, silent);
      return;
    }
    if (!Start(*c, silent)) return;
    SetPosition(*c, std::max(0.0, local), silent);
  }

  // Runs from last to first so that the earliest child writes last. If x goes 0 to 5 and then 5 to
  // 9, the resets write 5, then 0, and x is back where the sequence found it.
  void RewindChildren(Node& s) {
    const std::vector<SeqEntry>& list = s.seq->entries;
    for (size_t i = list.size(); i-- > 0;)
      if (!list[i].fn)
        if (Node* c = Get(list[i].child)) ResetToStart(*c);
  }

  // Silently back to position 0 with start values shown (for whatever already captured them).
  void ResetToStart(Node& n) {
    // A nested sequence resets its own children in turn. Tweens that have not captured are not
    // written, since they hold no start value yet. `captured` and `startFired` keep their state.
    if (n.seq) {
      RewindChildren(n);
      n.seq->loop = 0;
      n.seq->tl = -1;
    } else if (n.captured && n.track) {
      SetTweenPosition(n, 0, true);
    }
    n.position = 0;
    n.completedLoops = 0;
    n.complete = false;
  }

  // The predicate may run several times for one tween in one update, so it should be cheap and
  // free of side effects. A dead link kills silently, children included, and the caller must stop
  // using the node when this returns true.
  bool LinkDead(Node& n) {
    if (!n.extras || !n.extras->link || (*n.extras->link)()) return false;
    Kill(n, true);
    return true;
  }

  void Fire(Node& n, int which) {
    if (n.extras && n.extras->callbacks[which]) (*n.extras->callbacks[which])();
  }

  // upper_bound places an equal time after the ones already there, which keeps ties in the order
  // they were added. The duration only grows: an item inserted inside the timeline leaves it as it
  // is.
  void Insert(Node& s, SeqEntry entry) {
    SeqData& q = *s.seq;
    const double end = entry.at + entry.len;
    q.lastAt = entry.at;
    auto pos = std::upper_bound(q.entries.begin(), q.entries.end(), entry.at,
                                [](double t, const SeqEntry& x) { return t < x.at; });
    q.entries.insert(pos, std::move(entry));
    s.duration = std::max(s.duration, end);
  }

  void Flush() {
    ++depth_;  // destructors of captured objects may call back in; they must not flush recursively
    // Repeats because destroying closures can kill more tweens or retire more callbacks. The lists
    // are swapped out first so that those additions land in fresh vectors, and slots become free
    // only after their contents are gone.
    while (!graveyard_.empty() || !retired_.empty() || !retiredLinks_.empty()) {
      std::vector<uint32_t> batch;
      batch.swap(graveyard_);
      for (uint32_t slot : batch) {
        Node& n = nodes_[slot];
        n.track.reset();
        n.extras.reset();
        n.seq.reset();
      }
      std::vector<CallbackPtr> retired;
      retired.swap(retired_);
      retired.clear();
      std::vector<LinkPtr> links;
      links.swap(retiredLinks_);
      links.clear();
      // The generation already moved on, so stale refs in active_ or sequences cannot match.
      free_.insert(free_.end(), batch.begin(), batch.end());
    }
    --depth_;
  }

  TweenManager* owner_;
  NodePool nodes_;
  std::vector<uint32_t> free_;
  std::vector<Ref> active_;  // top-level nodes in creation order; stale entries dropped each Update
  std::vector<uint32_t> graveyard_;
  std::vector<CallbackPtr> retired_;
  std::vector<LinkPtr> retiredLinks_;
  int depth_ = 0;
  int liveRoots_ = 0;
  bool updating_ = false;
  bool needCompact_ = false;
  Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace detail

using detail::Node;
using detail::TweenCore;

// --- TweenManager ------------------------------------------------------------------------------

TweenManager::TweenManager() : core_(std::make_unique<TweenCore>(this)) {}
TweenManager::~TweenManager() {
  // Handles used by destructors of captured objects find no core and do nothing.
  std::unique_ptr<TweenCore> dying = std::move(core_);
}

void TweenManager::Update(float scaledDt, float realDt) { core_->Update(scaledDt, realDt); }

// The raw pointer stays good through Prepare because Busy delays the release of tracks, even if
// the setter called there kills tweens.
Tween TweenManager::Add(std::unique_ptr<detail::TweenTrack> track, float duration) {
  TweenCore::Busy busy(*core_);
  detail::TweenTrack* raw = track.get();
  const detail::Ref r = core_->Create(std::move(track), duration, false);
  raw->Prepare();
  return Tween(this, r.slot, r.gen);
}

Tween TweenManager::RotateTo(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                             const glm::vec3& eulerDegrees, float duration) {
  return To<glm::quat>(std::move(getter), std::move(setter), tween::EulerToQuat(eulerDegrees), duration);
}

// Keeps the angles instead of a target quaternion, so 720 degrees spins twice. RotateTo turns its
// angles into an orientation, where whole turns disappear.
Tween TweenManager::RotateBy(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                             const glm::vec3& eulerDegrees, float duration) {
  return Add(std::make_unique<detail::EulerOffsetTrack>(std::move(getter), std::move(setter), eulerDegrees),
             duration);
}

Sequence TweenManager::CreateSequence() {
  const detail::Ref r = core_->Create(nullptr, 0, true);
  return Sequence(this, r.slot, r.gen);
}

// A tween without a track whose duration is the wait. `fn` takes the OnComplete place, so calling
// OnComplete on the returned handle replaces it. Zero or negative seconds fire on the first update
// that steps it.
Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
  const detail::Ref r = core_->Create(nullptr, seconds, false);
  Node& n = core_->At(r.slot);
  n.ease = Ease::Linear;
  n.realTime = realTime;
  core_->SetCallback(n, kOnComplete, std::move(fn));
  return Tween(this, r.slot, r.gen);
}

int TweenManager::KillAll(const void* target, bool complete) {
  if (!target) return 0;
  return core_->KillMatching([target](const Node& n) { return n.target == target; }, complete);
}

int TweenManager::KillAll() { return core_->KillAllRoots(); }

int TweenManager::KillById(std::string_view id, bool complete) {
  return core_->KillMatching([id](const Node& n) { return n.extras && n.extras->id == id; }, complete);
}

bool TweenManager::IsTweening(const void* target) const { return core_->IsTweening(target); }
int TweenManager::Count() const { return core_->Count(); }
void TweenManager::SetDefaultEase(Ease ease) { core_->SetDefaultEase(ease); }
Ease TweenManager::DefaultEase() const { return core_->DefaultEase(); }

// --- handles -----------------------------------------------------------------------------------

Node* TweenHandle::Resolve() const { return mgr_ && mgr_->core_ ? mgr_->core_->Get(slot_, gen_) : nullptr; }
TweenCore* TweenHandle::Core() const { return mgr_ ? mgr_->core_.get() : nullptr; }

bool TweenHandle::IsActive() const { return Resolve() != nullptr; }

bool TweenHandle::IsPlaying() const {
  const Node* n = Resolve();
  return n && Core()->IsPlaying(*n);
}

bool TweenHandle::IsComplete() const {
  const Node* n = Resolve();
  return n && n->complete;
}

// Within the current loop, a finished tween gives the full loop length: after three loops of 0.5 s
// the answer is 0.5, not 0.
float TweenHandle::Elapsed(bool includeLoops) const {
  const Node* n = Resolve();
  if (!n) return 0.f;
  if (includeLoops || n->duration <= 0) return static_cast<float>(n->position);
  return static_cast<float>(detail::Locate(*n, n->position).local);
}

float TweenHandle::Duration(bool includeLoops) const {
  const Node* n = Resolve();
  if (!n) return 0.f;
  return static_cast<float>(includeLoops ? detail::Total(*n) : n->duration);
}

int TweenHandle::CompletedLoops() const {
  const Node* n = Resolve();
  return n ? n->completedLoops : 0;
}

const void* TweenHandle::Target() const {
  const Node* n = Resolve();
  return n ? n->target : nullptr;
}

std::string TweenHandle::Id() const {
  const Node* n = Resolve();
  return n && n->extras ? n->extras->id : std::string();
}

// Unlike the timing settings this also works on nested and running tweens; changing the curve
// midway makes the value jump at the next update.
template <class Self>
Self TweenSettings<Self>::SetEase(Ease ease) {
  if (Node* n = Resolve()) n->ease = ease;
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetDelay(float seconds) {
  Node* n = Resolve();
  if (n && !n->nested && !n->captured) n->delay = std::max(0.f, seconds);
  return self();
}

// Any negative count is stored as -1, the one value the rest of the code treats as endless.
template <class Self>
Self TweenSettings<Self>::SetLoops(int count, LoopType type) {
  Node* n = Resolve();
  if (n && !n->nested) {
    n->loops = count < 0 ? -1 : std::max(1, count);
    n->loopType = type;
  }
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetUpdate(bool realTime) {
  Node* n = Resolve();
  if (n && !n->nested) n->realTime = realTime;
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetTarget(const void* target) {
  if (Node* n = Resolve()) n->target = target;
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetId(std::string id) {
  if (Node* n = Resolve()) Core()->ExtrasOf(*n).id = std::move(id);
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetAutoKill(bool autoKill) {
  Node* n = Resolve();
  if (n && !n->nested) n->autoKill = autoKill;
  return self();
}

template <class Self>
Self TweenSettings<Self>::SetLink(std::function<bool()> alive) {
  if (Node* n = Resolve()) Core()->SetLink(*n, std::move(alive));
  return self();
}

template <class Self>
Self TweenSettings<Self>::OnStart(std::function<void()> fn) {
  if (Node* n = Resolve()) Core()->SetCallback(*n, kOnStart, std::move(fn));
  return self();
}

template <class Self>
Self TweenSettings<Self>::OnUpdate(std::function<void()> fn) {
  if (Node* n = Resolve()) Core()->SetCallback(*n, kOnUpdate, std::move(fn));
  return self();
}

template <class Self>
Self TweenSettings<Self>::OnStepComplete(std::function<void()> fn) {
  if (Node* n = Resolve()) Core()->SetCallback(*n, kOnStepComplete, std::move(fn));
  return self();
}

template <class Self>
Self TweenSettings<Self>::OnComplete(std::function<void()> fn) {
  if (Node* n = Resolve()) Core()->SetCallback(*n, kOnComplete, std::move(fn));
  return self();
}

template <class Self>
Self TweenSettings<Self>::OnKill(std::function<void()> fn) {
  if (Node* n = Resolve()) Core()->SetCallback(*n, kOnKill, std::move(fn));
  return self();
}

template <class Self>
Self TweenSettings<Self>::Pause() {
  Node* n = Resolve();
  if (n && !n->nested) n->playing = false;
  return self();
}

template <class Self>
Self TweenSettings<Self>::Play() {
  Node* n = Resolve();
  if (n && !n->nested) n->playing = true;
  return self();
}

template <class Self>
Self TweenSettings<Self>::TogglePause() {
  Node* n = Resolve();
  if (n && !n->nested) n->playing = !n->playing;
  return self();
}

template <class Self>
Self TweenSettings<Self>::Restart(bool includeDelay) {
  if (Node* n = Resolve()) {
    TweenCore::Busy busy(*Core());
    Core()->Restart(*n, includeDelay, true);
  }
  return self();
}

template <class Self>
Self TweenSettings<Self>::Rewind(bool includeDelay) {
  if (Node* n = Resolve()) {
    TweenCore::Busy busy(*Core());
    Core()->Restart(*n, includeDelay, false);
  }
  return self();
}

template <class Self>
void TweenSettings<Self>::Complete() {
  if (Node* n = Resolve()) {
    TweenCore::Busy busy(*Core());
    Core()->Complete(*n);
  }
}

// Resolves again after Complete, which may have auto-killed the tween or run a callback that did.
// For endless loops Complete does nothing and the tween is killed where it stands.
template <class Self>
void TweenSettings<Self>::Kill(bool complete) {
  Node* n = Resolve();
  if (!n || n->nested) return;
  TweenCore::Busy busy(*Core());
  if (complete) Core()->Complete(*n);
  if ((n = Resolve())) Core()->Kill(*n, false);
}

template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

// Holds Busy because a From track moves its target at once, and the setter it calls is user code.
// After capture the end value is settled, so the call is ignored.
Tween Tween::SetRelative(bool relative) {
  Node* n = Resolve();
  if (n && n->track && !n->captured) {
    TweenCore::Busy busy(*Core());
    n->track->SetRelative(relative);
  }
  return *this;
}

// A value of the wrong type is refused by the track and the result is not passed on, so the tween
// keeps its usual start.
void Tween::SetStartRaw(const void* value, const std::type_info& type) {
  Node* n = Resolve();
  if (n && n->track && !n->captured) {
    TweenCore::Busy busy(*Core());
    n->track->SetStart(value, type);
  }
}

Sequence Sequence::Append(const TweenHandle& tween) {
  if (Node* s = Resolve()) Core()->Adopt(*s, tween, s->duration);
  return *this;
}

// Uses the start time of the item added last, wherever that was. After an Insert at 3 the joined
// tween also starts at 3.
Sequence Sequence::Join(const TweenHandle& tween) {
  if (Node* s = Resolve()) Core()->Adopt(*s, tween, s->seq->lastAt);
  return *this;
}

Sequence Sequence::Insert(float time, const TweenHandle& tween) {
  if (Node* s = Resolve()) Core()->Adopt(*s, tween, time);
  return *this;
}

// No entry is stored for a gap; it exists only as extra duration. Join after an interval therefore
// starts where the gap begins.
Sequence Sequence::AppendInterval(float seconds) {
  Node* s = Resolve();
  if (s && s->seq && !s->captured && !s->nested) {
    s->seq->lastAt = s->duration;
    s->duration += std::max(0.f, seconds);
  }
  return *this;
}

// Moving all entries by the same amount keeps them sorted, so no re-sort is needed. `lastAt` moves
// too, or a following Join would miss its partner.
Sequence Sequence::PrependInterval(float seconds) {
  Node* s = Resolve();
  if (s && s->seq && !s->captured && !s->nested) {
    const double d = std::max(0.f, seconds);
    for (detail::SeqEntry& e : s->seq->entries) e.at += d;
    s->seq->lastAt += d;
    s->duration += d;
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) {
  if (Node* s = Resolve()) Core()->AddCallback(*s, s->duration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> fn) {
  if (Node* s = Resolve()) Core()->AddCallback(*s, time, std::move(fn));
  return *this;
}

}  // namespace engine
