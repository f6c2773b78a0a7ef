/*
 * Keeps the selected plane, upgrade levels and purchases in the preference store. Level and plane
 * id reads pass an upper limit to BoundedOneIfZero, while the setters store what they are given.
 */
#include "foundation/PlaneDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int PlaneDataHandler::GetCurrentPlaneId() { return BoundedOneIfZero("current_plane_id", kMaxPlaneId); }
void PlaneDataHandler::SetCurrentPlaneId(int id) { D::StoreIntToPlayerPrefs("current_plane_id", id); }
int PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType t, int planeId) {
  return BoundedOneIfZero(S(planeId) + "_plane_" + ToString(t) + "_level", kMaxStatisticLevel);
}
void PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType t, int planeId, int level) {
  D::StoreIntToPlayerPrefs(S(planeId) + "_plane_" + ToString(t) + "_level", level);
}
bool PlaneDataHandler::GetPurchaseStatus(int planeId) { return Flag(S(planeId) + "_plane_unlock_status"); }
// Passing false writes a 0 under the key instead of deleting it.
void PlaneDataHandler::SetPurchaseStatus(int planeId, bool status) {
  D::StoreIntToPlayerPrefs(S(planeId) + "_plane_unlock_status", status ? 1 : 0);
}
