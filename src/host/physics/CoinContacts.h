#pragma once
// The contact test of coin pairs (cylinder against cylinder, cylinder against box) and of the bank's
// pieces (convex hulls against each other, boxes and cylinders), registered with a Bullet dispatcher
// in place of its general convex test for those shape pairs.
//
// Most such pairs in a pile are a coin lying on a face: on the table, a wall, the tray or another
// coin's face. There the contact is exact in closed form: the coin's deepest point along the face
// normal, when it lies over the face, is the closest point (apart) or the point of least
// penetration (overlapping; CoinOnFace in the source says when that holds). Most pairs with a piece
// in them are apart: bounding spheres, or the spans of the two shapes along the line between them
// or along the axis the pair's last test ended on, show it without GJK. Every other pose (rim
// against rim, against a box's edge or corner, a piece near anything) runs Bullet's own GJK and
// EPA, exactly as its default algorithm would. Either way a pair yields one contact point a step,
// as Bullet's does.
#include <btBulletCollisionCommon.h>

namespace host::bullet {

// Registers the contact test for cylinder-cylinder, cylinder-box and hull-hull, hull-box and
// hull-cylinder pairs (both orders).
void RegisterCoinContacts(btCollisionDispatcher& dispatcher);

// One contact of two convex shapes: the normal points from b towards a, `pointOnB` lies on b's
// surface (margin included) and `distance` is negative when they overlap.
struct ConvexContact {
    btVector3 normalOnB{0, 0, 0};
    btVector3 pointOnB{0, 0, 0};
    btScalar distance = 0;
};

// A coin on a face touches it along its whole rim, not at one point: the closed form gives the
// deepest rim point and the three a quarter, a half and three quarters of the way round it on the
// same face of the coin, each that lies over the face (same normal; `rim` of them).
struct FaceContacts {
    ConvexContact deepest;
    ConvexContact others[3];
    int rim = 0;
};

// The closed-form contact of a coin pose against a face, when the pose has one; false when the
// pair needs the general test. Exposed for the tests that compare it with Bullet's.
bool FaceContact(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                 const btTransform& poseB, FaceContacts& contacts);

} // namespace host::bullet
