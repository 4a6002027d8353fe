// Particle systems created from particle property-list files.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};

// The emitter description of a particle property list.
struct ParticleConfig {
    // A file may ask for more particles; the pool never grows beyond this, so
    // a hostile or careless file cannot exhaust memory or frame time.
    static constexpr int kMaxParticlesLimit = 2000;
    // Every other number is clamped to +/- this magnitude (lifespans to
    // [0, kMaxLifespan]) so the simulation stays finite.
    static constexpr float kMaxMagnitude = 1.0e6f;
    static constexpr float kMaxLifespan = 3600.0f;
    // Larger files are refused unread.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    int maxParticles = 0;
    float duration = -1.0f; // negative: emits forever
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    enum class Mode { Gravity = 0, Radius = 1 } mode = Mode::Gravity;
    float angle = 0.0f, angleVariance = 0.0f; // degrees, counter-clockwise from +x
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float radialAcceleration = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelVariance = 0.0f;
    ColorF startColor, startColorVariance, finishColor, finishColorVariance;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = -1.0f, finishSizeVariance = 0.0f; // -1: same as start
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    // Radius mode.
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f, minRadius = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;
    int blendSource = 770, blendDestination = 771;
    std::string textureFileName;

    // Parses the XML property list; nullopt with a reason on error.
    static std::optional<ParticleConfig> parse(std::string_view xml, std::string* error = nullptr);
};

struct Particle {
    Vec2 pos; // relative to the emitter's origin, in the system's space
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    ColorF color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

// Simulation in the engine, bounded by maxParticles.
class ParticleSystem : public Node {
  public:
    explicit ParticleSystem(ParticleConfig config, std::string file);
    // Null when the file is missing or malformed (one warning line); traced
    // as "particle FILE" or "particle-missing FILE".
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);

    const char* typeName() const override { return "ParticleSystem"; }
    std::string pictureName() const override { return file_; }
    void draw(Painter& painter, const Transform& world) const override;

    const ParticleConfig& config() const { return config_; }
    // The living particles; the storage is reserved once for maxParticles.
    const std::vector<Particle>& particles() const { return particles_; }
    // Still emitting (a finite duration has not run out).
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isActive() const { return emitting_ || !particles_.empty(); }
    // Advances the simulation (runs every frame while the node is running).
    void simulate(float dt);

    void onEnter() override;

  private:
    void emitOne();
    // Uniform in [-1, 1).
    float randomMinus1To1();

    ParticleConfig config_;
    std::string file_;
    std::vector<Particle> particles_;
    float emitCounter_ = 0.0f;
    float elapsed_ = 0.0f;
    bool emitting_ = true;
    std::uint64_t rng_ = 0;
};

} // namespace eng
