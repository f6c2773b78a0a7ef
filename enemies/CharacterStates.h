#pragma once
// The troop's small state machine: Idle, Run, Shoot and Death. Each state plays its animation by
// name on entry; the current state's update runs once a frame.
class Character;
class CharacterStateMachine;

class CharacterBaseState {
 public:
  CharacterBaseState(Character& character, CharacterStateMachine& stateMachine)
      : character(character), stateMachine(stateMachine) {}
  virtual ~CharacterBaseState() = default;
  virtual void EnterState() = 0;
  virtual void UpdateState() = 0;
  virtual void ExitState() = 0;

 protected:
  Character& character;
  CharacterStateMachine& stateMachine;
};

class CharacterStateMachine {
 public:
  CharacterBaseState* CurrentState() const { return currentState; }
  void Initialize(CharacterBaseState* startingState) {
    currentState = startingState;
    if (currentState) currentState->EnterState();
  }
  // Switching to the current state runs its exit and enter again.
  void SwitchState(CharacterBaseState* newState) {
    if (currentState) currentState->ExitState();
    currentState = newState;
    if (currentState) currentState->EnterState();
  }

 private:
  CharacterBaseState* currentState = nullptr;
};

class CharacterIdleState : public CharacterBaseState {
 public:
  using CharacterBaseState::CharacterBaseState;
  void EnterState() override;
  void UpdateState() override;
  void ExitState() override {}
};

class CharacterRunState : public CharacterBaseState {
 public:
  using CharacterBaseState::CharacterBaseState;
  void EnterState() override;
  void UpdateState() override;
  void ExitState() override {}
};

class CharacterShootState : public CharacterBaseState {
 public:
  using CharacterBaseState::CharacterBaseState;
  void EnterState() override;
  void UpdateState() override;
  void ExitState() override;
};

class CharacterDeathState : public CharacterBaseState {
 public:
  using CharacterBaseState::CharacterBaseState;
  void EnterState() override;
  void UpdateState() override {}
  void ExitState() override {}
};
