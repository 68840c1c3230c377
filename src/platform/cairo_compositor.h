#pragma once
// The cairo compositor: draws a scene (the same items and caches as the GPU path) into an image,
// bilinear, with modulate as the exact premultiplied multiply. Used headless (pictures, tests) and
// when the window's renderer lacks the premultiplied blend mode. Internal to the renderer.

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/render_cache.h"

namespace qv {

// Clears `target` to `clear` (straight colour) and draws the scene over it.
void cairo_composite(const Scene& scene, Image& target, const Color& clear);

}  // namespace qv
