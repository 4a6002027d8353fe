/*
 * Reads particle settings from an XML property list and simulates the particles they describe.
 * create finds and reads the file, parse turns it into a bounded ParticleConfig, and the
 * constructor reserves the pool and seeds a private random generator. Entering the scene schedules
 * simulate, which emits new particles through emitOne and then ages and moves the whole pool.
 * Random numbers are drawn from rng_ in a fixed order, so adding or reordering a draw changes what
 * later particles look like. Drawing is left to Painter, which reads the pool.
 */
#include "engine/ParticleSystem.h"

#include "EngineState.h"
#include "engine/Decimal.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <pugixml.hpp>

namespace eng {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Frame times are compared with a microsecond of slack so that 60 frames of
// 1/60 s end a one-second emission exactly.
constexpr float kTimeEpsilon = 1.0e-6f;

void fail(std::string* error, std::string reason) {
    if (error) {
        *error = std::move(reason);
    }
}

std::string_view trim(std::string_view s) {
    const auto ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A <real> or <integer> element holding one finite number (locale-free).
std::optional<double> numberOf(const pugi::xml_node& value) {
    const std::string_view type = value.name();
    if (type != "real" && type != "integer") {
        return std::nullopt;
    }
    std::string_view text = trim(value.child_value());
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const std::optional<double> v = parseDouble(text);
    if (!v || !std::isfinite(*v)) {
        return std::nullopt;
    }
    return v;
}

// Applied before narrowing to float, so a huge value in a file becomes the limit and not infinity,
// which would spread through later sums.
float clampMagnitude(double v) {
    return static_cast<float>(
        std::clamp(v, -double(ParticleConfig::kMaxMagnitude), double(ParticleConfig::kMaxMagnitude)));
}

int clampToInt(double v) {
    return static_cast<int>(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

using FloatField = float ParticleConfig::*;
using ColorField = ColorF ParticleConfig::*;

// Plain float keys and the field each one fills.
const std::map<std::string_view, FloatField>& floatKeys() {
    // Built on first use and shared afterwards. The member pointers let applyNumber fill these
    // fields with one lookup, and isNumericKey reads the same table, so a further plain key needs
    // an entry here and no new branch.
    static const std::map<std::string_view, FloatField> keys = {
        {"duration", &ParticleConfig::duration},
        {"particleLifespan", &ParticleConfig::lifespan},
        {"particleLifespanVariance", &ParticleConfig::lifespanVariance},
        {"angle", &ParticleConfig::angle},
        {"angleVariance", &ParticleConfig::angleVariance},
        {"speed", &ParticleConfig::speed},
        {"speedVariance", &ParticleConfig::speedVariance},
        {"radialAcceleration", &ParticleConfig::radialAcceleration},
        {"radialAccelVariance", &ParticleConfig::radialAccelVariance},
        {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
        {"tangentialAccelVariance", &ParticleConfig::tangentialAccelVariance},
        {"startParticleSize", &ParticleConfig::startSize},
        {"startParticleSizeVariance", &ParticleConfig::startSizeVariance},
        {"finishParticleSize", &ParticleConfig::finishSize},
        {"finishParticleSizeVariance", &ParticleConfig::finishSizeVariance},
        {"rotationStart", &ParticleConfig::rotationStart},
        {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
        {"rotationEnd", &ParticleConfig::rotationEnd},
        {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
        {"maxRadius", &ParticleConfig::maxRadius},
        {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
        {"minRadius", &ParticleConfig::minRadius},
        {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
        {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
    };
    return keys;
}

// Colour keys are a prefix plus Red/Green/Blue/Alpha.
const std::map<std::string_view, ColorField>& colorPrefixes() {
    static const std::map<std::string_view, ColorField> keys = {
        {"startColor", &ParticleConfig::startColor},
        {"startColorVariance", &ParticleConfig::startColorVariance},
        {"finishColor", &ParticleConfig::finishColor},
        {"finishColorVariance", &ParticleConfig::finishColorVariance},
    };
    return keys;
}

// Splits a key into prefix and channel and returns an address inside c, or null:
// startColorVarianceRed gives startColorVariance and Red. The whole prefix must match a table
// entry, and a bare Red is refused by the length check.
float* colorChannel(ParticleConfig& c, std::string_view key) {
    static constexpr std::pair<std::string_view, float ColorF::*> channels[] = {
        {"Red", &ColorF::r}, {"Green", &ColorF::g}, {"Blue", &ColorF::b}, {"Alpha", &ColorF::a}};
    for (const auto& [suffix, channel] : channels) {
        if (key.size() > suffix.size() && key.ends_with(suffix)) {
            const auto prefix = key.substr(0, key.size() - suffix.size());
            const auto it = colorPrefixes().find(prefix);
            if (it != colorPrefixes().end()) {
                return &((c.*(it->second)).*channel);
            }
        }
    }
    return nullptr;
}

// Applies one numeric key; false when the key is not a numeric one we know.
bool applyNumber(ParticleConfig& c, std::string_view key, double v) {
    if (const auto it = floatKeys().find(key); it != floatKeys().end()) {
        c.*(it->second) = clampMagnitude(v);
    } else if (float* channel = colorChannel(c, key)) {
        *channel = clampMagnitude(v);
    } else if (key == "gravityx") {
        c.gravity.x = clampMagnitude(v);
    } else if (key == "gravityy") {
        c.gravity.y = clampMagnitude(v);
    } else if (key == "sourcePositionVariancex") {
        c.sourcePositionVariance.x = clampMagnitude(v);
    } else if (key == "sourcePositionVariancey") {
        c.sourcePositionVariance.y = clampMagnitude(v);
    } else if (key == "maxParticles") {
        c.maxParticles = clampToInt(v);
    } else if (key == "emitterType") {
        // Only 1 names the radius mode; anything else falls back to gravity.
        c.mode = clampToInt(v) == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
    } else if (key == "blendFuncSource") {
        c.blendSource = clampToInt(v);
    } else if (key == "blendFuncDestination") {
        c.blendDestination = clampToInt(v);
    } else {
        return false;
    }
    return true;
}

// Must name the same keys as applyNumber. One missing here would be passed over by parse as
// unknown; one missing there would be checked for a number and then dropped, as parse does not
// look at applyNumber's result.
bool isNumericKey(std::string_view key) {
    static constexpr std::string_view others[] = {
        "gravityx",     "gravityy",    "sourcePositionVariancex", "sourcePositionVariancey",
        "maxParticles", "emitterType", "blendFuncSource",         "blendFuncDestination"};
    static ParticleConfig probe; // only its field addresses are looked at
    return floatKeys().contains(key) || colorChannel(probe, key) != nullptr ||
           std::find(std::begin(others), std::end(others), key) != std::end(others);
}

// A well-mixed 64-bit step (splitmix64): small, fast and good enough for
// visual variance.
std::uint64_t nextRandom(std::uint64_t& state) {
    // The state moves on by a constant step and the mixing affects just the returned copy, so
    // equal starting states give equal sequences.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        fail(error, "cannot read the file");
        return std::nullopt;
    }
    if (bytes > ParticleConfig::kMaxFileBytes) {
        fail(error, "file too large");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string data(static_cast<std::size_t>(bytes), '\0');
    // Fails if the file has become shorter since its size was taken. An empty file passes here and
    // is then refused by the XML parser.
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
        fail(error, "cannot read the file");
        return std::nullopt;
    }
    return data;
}

} // namespace

// Strict about known keys and lenient about the rest: a key without a value, or a known key with a
// malformed one, rejects the whole file, while an unknown key is skipped together with its value.
// When a key appears twice the last value stands. error is written only on failure.
std::optional<ParticleConfig> ParticleConfig::parse(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        fail(error,
             std::string("not XML: ") + result.description() + " at offset " + std::to_string(result.offset));
        return std::nullopt;
    }
    // The dict normally sits in a <plist> root; a bare <dict> document is read the same way.
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node dict = std::string_view(root.name()) == "dict" ? root : root.child("dict");
    if (!dict) {
        fail(error, "no <dict> in the property list");
        return std::nullopt;
    }

    ParticleConfig c;
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        if (key.type() != pugi::node_element) {
            continue;
        }
        if (std::string_view(key.name()) != "key") {
            fail(error, "expected <key> in <dict>, found element " + excerpt(key.name()));
            return std::nullopt;
        }
        const std::string_view name = trim(key.child_value());
        const pugi::xml_node value = key.next_sibling();
        if (!value || value.type() != pugi::node_element || std::string_view(value.name()) == "key") {
            fail(error, "key " + excerpt(name) + " has no value");
            return std::nullopt;
        }
        // Moves onto the value, so that the loop's next_sibling reaches the following key. Without
        // this the value itself would be taken for a key and rejected.
        key = value;
        if (name == "textureFileName") {
            if (std::string_view(value.name()) != "string") {
                fail(error, "textureFileName is not a string");
                return std::nullopt;
            }
            c.textureFileName = std::string(trim(value.child_value()));
        } else if (isNumericKey(name)) {
            const auto v = numberOf(value);
            if (!v) {
                fail(error, "key " + excerpt(name) + " is not a number");
                return std::nullopt;
            }
            applyNumber(c, name, *v);
        }
        // Any other key (embedded texture data, source position, ...) does
        // not concern this simulation.
    }

    if (c.maxParticles <= 0) {
        fail(error, "maxParticles must be positive");
        return std::nullopt;
    }
    c.maxParticles = std::min(c.maxParticles, kMaxParticlesLimit);
    // Every negative duration becomes -1. simulate applies its time limit to durations of zero or
    // more, so a negative one emits without end.
    if (c.duration < 0.0f) {
        c.duration = -1.0f;
    }
    // The lifespan must not be negative, because simulate derives the emission interval from it.
    // The variance may have either sign, since it is multiplied by a factor between -1 and 1.
    c.lifespan = std::clamp(c.lifespan, 0.0f, kMaxLifespan);
    c.lifespanVariance = std::clamp(c.lifespanVariance, -kMaxLifespan, kMaxLifespan);
    return c;
}

ParticleSystem::ParticleSystem(ParticleConfig config, std::string file)
    : config_(std::move(config)), file_(std::move(file)) {
    // A config built in code has not been through parse(): bound it here too.
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMaxParticlesLimit);
    // Reserved in full here, and simulate stops emitting at the same number, so the vector does
    // not reallocate while particles come and go.
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    // Variance comes from a generator of the system's own, seeded from the
    // file name and the creation order: runs stay reproducible, and the
    // game's random choices do not depend on how many particles were drawn.
    // The name's hash is FNV-1a, the same everywhere (std::hash is not: it
    // differs between standard libraries and with the width of size_t, so
    // a phone's particles flew elsewhere than the desktop's).
    std::uint64_t name = 0xcbf29ce484222325ull;
    for (const unsigned char ch : file_) {
        name = (name ^ ch) * 0x100000001b3ull;
    }
    // fetch_add hands out a different count to each system, even across threads. The multiplier is
    // odd, so distinct counts stay distinct modulo 2^64, and two systems made from one file do not
    // start alike.
    rng_ = name ^ (state().particleSystemsMade.fetch_add(1) * 0xD1B54A32D192ED03ull);
}

// Returns null, after a warning and a trace entry, when the file is not found, cannot be read or
// does not parse, so callers must check. The file name is passed on because the constructor seeds
// from it.
std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    std::string reason;
    std::optional<ParticleConfig> config;
    if (const auto path = assets::fullPath(plistFile)) {
        if (const auto data = readSmallFile(*path, &reason)) {
            config = ParticleConfig::parse(*data, &reason);
        }
    } else {
        reason = "file not found";
    }
    if (!config) {
        log::warn("particle file %s: %s", plistFile.c_str(), reason.c_str());
        trace::emit("particle-missing", plistFile);
        return nullptr;
    }
    trace::emit("particle", plistFile);
    return std::make_unique<ParticleSystem>(std::move(*config), plistFile);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The lambda holds a bare this. schedule records that the node uses the scheduler, and ~Node
    // then unschedules everything registered for it, so the callback must stay tied to this node.
    schedule("particle_update", [this](float dt) { simulate(dt); });
}

float ParticleSystem::randomMinus1To1() {
    // The top 24 bits give an exactly representable float in [0, 1).
    const auto bits = static_cast<float>(nextRandom(rng_) >> 40);
    // The 24 bits run from 0 to 16777215, so the result goes from -1 up to just under 1, and
    // 8388608 gives 0.
    return bits * (2.0f / 16777216.0f) - 1.0f;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    // A variance larger than the lifespan can take the sum below zero, which is cut to 0. simulate
    // removes such a particle in the same step that emitted it.
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    // Braced initialisers are evaluated from left to right, so x takes the first draw and y the
    // second on every compiler.
    p.pos = {c.sourcePositionVariance.x * randomMinus1To1(), c.sourcePositionVariance.y * randomMinus1To1()};

    const auto vary = [this](const ColorF& base, const ColorF& var) {
        ColorF out;
        out.r = std::clamp(base.r + var.r * randomMinus1To1(), 0.0f, 1.0f);
        out.g = std::clamp(base.g + var.g * randomMinus1To1(), 0.0f, 1.0f);
        out.b = std::clamp(base.b + var.b * randomMinus1To1(), 0.0f, 1.0f);
        out.a = std::clamp(base.a + var.a * randomMinus1To1(), 0.0f, 1.0f);
        return out;
    };
    const ColorF start = vary(c.startColor, c.startColorVariance);
    const ColorF finish = vary(c.finishColor, c.finishColorVariance);
    // A particle that lives no time changes nothing before it dies.
    const float inv = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    // Rates per second, chosen so that the finish colour is reached at the end of life: red going
    // from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(finish.r - start.r) * inv, (finish.g - start.g) * inv, (finish.b - start.b) * inv,
                    (finish.a - start.a) * inv};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // A finish size of -1 means that the start size is kept. That case also takes no random
    // number, so the draws after it shift by one.
    const float endSize = c.finishSize == -1.0f
                              ? p.size
                              : std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
    p.deltaSize = (endSize - p.size) * inv;

    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) * inv;

    const float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        p.deltaRadius = (c.minRadius - p.radius) * inv;
        p.angle = angle;
        // Despite its name this field holds radians per second, which is what simulate adds to the
        // angle.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kDegToRad;
        p.pos = p.pos + Vec2{std::cos(angle) * p.radius, std::sin(angle) * p.radius};
    }
    particles_.push_back(p); // within the reserved capacity: no allocation
}

// Advances the system by dt seconds: emission first, then ageing and motion for the whole pool,
// new particles included. After emission has ended, the remaining particles still live out their
// time.
void ParticleSystem::simulate(float dt) {
    // The negated comparison also turns away NaN, which would otherwise stick in the timers and
    // positions.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    const auto max = static_cast<std::size_t>(config_.maxParticles);

    if (emitting_) {
        // Emit only for the part of this frame that lies inside the duration.
        float emitTime = dt;
        if (config_.duration >= 0.0f) {
            emitTime = std::clamp(config_.duration - elapsed_, 0.0f, dt);
        }
        elapsed_ += dt;
        if (config_.duration >= 0.0f && elapsed_ + kTimeEpsilon >= config_.duration) {
            emitting_ = false;
        }
        // One particle every lifespan / maxParticles seconds keeps a full pool
        // in the steady state.
        const float interval = max > 0 ? config_.lifespan / static_cast<float>(max) : 0.0f;
        // The counter carries unused time between steps. With a lifespan of 2 s and 100 particles
        // the interval is 0.02 s: a first step of 1/60 s emits nothing, the second brings the
        // counter to 0.033, emits one particle and leaves 0.013.
        emitCounter_ += emitTime;
        // A zero lifespan or a pool of size 0 gives no interval. The former fills the pool at
        // once, while the latter leaves the loop without a turn.
        if (interval <= 0.0f) {
            while (particles_.size() < max && emitTime > 0.0f) {
                emitOne();
            }
            emitCounter_ = 0.0f;
        } else {
            while (particles_.size() < max && emitCounter_ + kTimeEpsilon >= interval) {
                emitOne();
                emitCounter_ -= interval;
            }
            // A full pool does not bank emissions for a later burst.
            emitCounter_ = std::clamp(emitCounter_, 0.0f, interval);
        }
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Order does not matter: move the last one into the hole.
            p = particles_.back();
            particles_.pop_back();
            // i stays where it is, because the particle moved into this slot has not been advanced
            // yet.
            continue;
        }
        if (config_.mode == ParticleConfig::Mode::Gravity) {
            Vec2 radial;
            // Positions are relative to the source, so this is the distance from it. A particle
            // exactly on the source has no outward direction, and the check below avoids dividing
            // by zero for it.
            const float len = std::hypot(p.pos.x, p.pos.y);
            if (len > 0.0f) {
                radial = {p.pos.x / len, p.pos.y / len};
            }
            // The outward direction turned a quarter counter-clockwise: outward (1, 0) gives (0,
            // 1).
            const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
            // The velocity changes before the position, so this step's acceleration already counts
            // in this step's move.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        p.color.r = std::clamp(p.color.r + p.deltaColor.r * dt, 0.0f, 1.0f);
        p.color.g = std::clamp(p.color.g + p.deltaColor.g * dt, 0.0f, 1.0f);
        p.color.b = std::clamp(p.color.b + p.deltaColor.b * dt, 0.0f, 1.0f);
        p.color.a = std::clamp(p.color.a + p.deltaColor.a * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

} // namespace eng
