#pragma once
// What the weapons need to know about target kinds that are not theirs. Troops and ground
// vehicles implement these next to the damage interfaces; the weapons only ask through them.
class ITroop {
 public:
  virtual ~ITroop() = default;
  // Whether a gun or the plane itself (rather than a bomb) took this troop down.
  virtual void SetDamageByGunOrPlane(bool byGunOrPlane) = 0;
};

class IGunDamageFilter {
 public:
  virtual ~IGunDamageFilter() = default;
  // False for targets that guns do not shoot at all (armoured vehicles).
  virtual bool CanTakeGunDamage() const = 0;
};
