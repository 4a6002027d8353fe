// The particle-file parser, then a few simulated frames of what it accepted:
// the pool never outgrows its bound or moves, and every value stays finite.
#include "check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <engine/ParticleSystem.h>
#include <engine/Runtime.h>
#include <string>
#include <string_view>

namespace {

using eng::ParticleConfig;

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(eng::Vec2 v) {
    return finite(v.x) && finite(v.y);
}
bool finite(const eng::ColorF& c) {
    return finite(c.r) && finite(c.g) && finite(c.b) && finite(c.a);
}
bool bounded(float v) {
    return finite(v) && std::fabs(v) <= ParticleConfig::kMaxMagnitude;
}
bool bounded(eng::Vec2 v) {
    return bounded(v.x) && bounded(v.y);
}
bool bounded(const eng::ColorF& c) {
    return bounded(c.r) && bounded(c.g) && bounded(c.b) && bounded(c.a);
}

// Every number a file can set is clamped to the documented bounds.
void checkConfig(const ParticleConfig& c) {
    FUZZ_CHECK(c.maxParticles >= 1 && c.maxParticles <= ParticleConfig::kMaxParticlesLimit);
    FUZZ_CHECK(c.lifespan >= 0 && c.lifespan <= ParticleConfig::kMaxLifespan);
    FUZZ_CHECK(std::fabs(c.lifespanVariance) <= ParticleConfig::kMaxLifespan);
    for (const float v : {c.duration,
                          c.lifespanVariance,
                          c.angle,
                          c.angleVariance,
                          c.speed,
                          c.speedVariance,
                          c.radialAcceleration,
                          c.radialAccelVariance,
                          c.tangentialAcceleration,
                          c.tangentialAccelVariance,
                          c.startSize,
                          c.startSizeVariance,
                          c.finishSize,
                          c.finishSizeVariance,
                          c.rotationStart,
                          c.rotationStartVariance,
                          c.rotationEnd,
                          c.rotationEndVariance,
                          c.maxRadius,
                          c.maxRadiusVariance,
                          c.minRadius,
                          c.rotatePerSecond,
                          c.rotatePerSecondVariance}) {
        FUZZ_CHECK(bounded(v));
    }
    FUZZ_CHECK(bounded(c.gravity) && bounded(c.sourcePositionVariance));
    FUZZ_CHECK(bounded(c.startColor) && bounded(c.startColorVariance) && bounded(c.finishColor) &&
               bounded(c.finishColorVariance));
}

void checkParticles(const eng::ParticleSystem& ps, const eng::Particle* storage) {
    const auto& particles = ps.particles();
    FUZZ_CHECK(particles.size() <= static_cast<std::size_t>(ps.config().maxParticles));
    FUZZ_CHECK(particles.data() == storage); // reserved once, never reallocated
    for (const eng::Particle& p : particles) {
        FUZZ_CHECK(finite(p.pos) && finite(p.dir) && finite(p.color) && finite(p.deltaColor));
        FUZZ_CHECK(p.color.r >= 0 && p.color.r <= 1 && p.color.a >= 0 && p.color.a <= 1);
        FUZZ_CHECK(finite(p.size) && p.size >= 0 && finite(p.deltaSize));
        FUZZ_CHECK(finite(p.rotation) && finite(p.deltaRotation));
        // A lifespan and its variance are each at most kMaxLifespan.
        FUZZ_CHECK(p.timeToLive > 0 && p.timeToLive <= 2 * ParticleConfig::kMaxLifespan);
        FUZZ_CHECK(finite(p.angle) && finite(p.radius) && finite(p.radialAccel) && finite(p.tangentialAccel));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto config = ParticleConfig::parse(xml, &error);
    if (!config) {
        // A refusal says why, in a line of sane length whatever the file holds.
        FUZZ_CHECK(!error.empty() && error.size() <= 300);
        return 0;
    }
    checkConfig(*config);
    // A fresh runtime for each input: the system's seed is the first one's.
    const eng::Runtime runtime{{}};
    eng::ParticleSystem ps(std::move(*config), "fuzz.plist");
    const eng::Particle* storage = ps.particles().data();
    // Half a second of frames, one long frame, then a few more.
    for (int frame = 0; frame < 34; ++frame) {
        ps.simulate(frame == 30 ? 10.0f : 1.0f / 60.0f);
        checkParticles(ps, storage);
    }
    return 0;
}
