// Drawing backend: draws the running scene at the end of a frame.
#pragma once

namespace eng {

class Scene;

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawScene(const Scene& scene) = 0;
};

} // namespace eng
