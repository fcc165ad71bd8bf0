#pragma once
// Shadow-mapped sun shadows: a small depth map round the player, of the casters near it, lit
// from wherever the day's sun is. A setting ("sunShadows" in the player's settings); never on
// at the render scale's lowest step, which is for machines that cannot spare it.
namespace engine {

struct RenderView;
struct SceneLighting;
struct Vec3;

constexpr bool kSunShadowsByDefault = false;  // the window frame is over budget without them
constexpr float kSunShadowRadius = 28;        // metres round the point the camera looks at
constexpr int kSunShadowMapSize = 512;        // texels a side
constexpr float kSunShadowCasterReach = kSunShadowRadius * 1.5f;  // casters drawn within, across the ground
constexpr int kSunShadowRefreshFrames = 2;    // the map is drawn anew every this many frames

// What the player chose.
bool SunShadowsWanted();
void SetSunShadows(bool on);
// Whether they are drawn now: wanted, and the render scale above its lowest step.
bool SunShadowsOn();
// The sun's view for the map: orthographic along its direction, kSunShadowRadius round `focus`,
// moved in whole texels so the edges of shadows do not crawl as the player walks.
RenderView SunShadowView(const SceneLighting& lighting, Vec3 focus);

}  // namespace engine
