#pragma once
// A view into the world: projection, where it lands on the screen, draw order and clearing.
// The camera looks along its transform's forward (+Z), with its up (+Y) at the top.
//
// Spaces:
//   viewport: x, y in 0..1 across the camera's own rect, origin bottom-left, y up;
//             z = distance in world units in front of the camera (along forward).
//   screen:   pixels of the whole window, origin bottom-left, y up (Input's pointer is
//             top-left: flip with ScreenSize().y - y); z as for viewport.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

// A pixel and a half: less than that is a speck the fog and the eye lose anyway.
constexpr float kDefaultSmallObjectCullPixels = 1.5f;

class Camera : public Component {
public:
    Camera();

    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees
    float orthographicSize = 5;   // half the visible height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};        // part of the screen, 0..1, origin bottom-left
    float depth = 0;              // lower depth draws first; later cameras draw on top
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  // Skybox clears to the sky colour
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Meshes whose bounding sphere would be fewer pixels across than this are not drawn: the
    // window bands and props of far buildings, whose vertices cost more than the dots they make.
    // 0 draws everything in view.
    float smallObjectCullPixels = kDefaultSmallObjectCullPixels;

    // The first enabled camera tagged "MainCamera", else the first enabled one (creation order).
    static Camera* main();
    // Every enabled camera on an active object, by depth (ties keep creation order).
    static std::vector<Camera*> AllEnabled();
    static void AllEnabled(std::vector<Camera*>& out);  // the same into out, keeping its storage

    // Screen size in pixels; follows Input::ScreenSize (the window keeps it current).
    static Vec2 ScreenSize();
    Rect PixelRect() const;  // the viewport rect in screen pixels
    float Aspect() const;    // width / height of PixelRect

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;  // z: distance in front of the camera
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Ray ViewportPointToRay(Vec3 viewport) const;  // starts on the near plane
    Ray ScreenPointToRay(Vec3 screen) const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

    long long Serial() const { return serial_; }

private:
    long long serial_;
};

}  // namespace engine
