#pragma once

namespace engine {

// The clocks of a world. Game time advances by the frame's duration times the time
// scale; real time by the frame's duration alone. The driver decides the duration.
class Time {
 public:
  // Seconds of game time since the world started.
  double GetTime() const { return gameTime_; }
  // Seconds of real time since the world started.
  double GetRealtime() const { return realTime_; }
  // This frame's duration in game time (scaled) and in real time.
  float DeltaTime() const { return static_cast<float>(deltaTime_); }
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  double DeltaTimeExact() const { return deltaTime_; }
  double UnscaledDeltaTimeExact() const { return unscaledDeltaTime_; }

  float GetTimeScale() const { return timeScale_; }
  // Negative scales are clamped to 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

  // Frames stepped so far; the first frame is 1.
  long FrameCount() const { return frameCount_; }

  // The frame-rate target; -1 means the platform default. Interactive drivers honour it.
  int GetTargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class World;
  void Advance(double realSeconds) {
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    realTime_ += realSeconds;
    gameTime_ += deltaTime_;
  }

  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  float timeScale_ = 1.0f;
  long frameCount_ = 0;
  int targetFrameRate_ = -1;
};

}  // namespace engine
