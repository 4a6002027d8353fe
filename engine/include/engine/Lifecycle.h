// Where the app is between the foreground and the background, as its
// platform reports it. Each backend's frame loop holds one and forwards what
// the platform says; the rules are the core's, so that every platform keeps
// them alike:
// - the application's hooks run once per change, however often the platform
//   repeats itself (a window both hidden and minimised, a tab hidden twice);
// - going to the background makes what the game flushed durable at once: an
//   app there may be killed without notice.
#pragma once

namespace eng {

class Lifecycle {
  public:
    // True when this call moved the app to the background (its hook ran).
    bool enterBackground();
    // True when this call brought the app back (its hook ran).
    bool enterForeground();
    bool inBackground() const { return background_; }

  private:
    bool background_ = false;
};

} // namespace eng
