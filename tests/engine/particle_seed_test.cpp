// Particle systems draw their variance from a generator seeded by their file
// name and creation order. The seed is the same with every standard library
// and CPU width, so a phone's particles (libc++, 32 or 64 bits) fly where
// the desktop's do, and the golden draw lists hold everywhere.
#include <engine/ParticleSystem.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>

namespace {

TEST(ParticleSeed, TheFirstParticlesAreTheSameOnEveryPlatform) {
    eng::Runtime runtime{{}}; // the creation count starts at 0
    eng::ParticleConfig c;
    c.maxParticles = 4;
    c.lifespan = 1.0f;
    c.lifespanVariance = 0.5f;
    c.angleVariance = 180.0f;
    c.speed = 100.0f;
    c.startSize = 10.0f;
    c.startSizeVariance = 5.0f;
    eng::ParticleSystem system(c, "like.plist");
    system.simulate(0.5f);
    ASSERT_EQ(system.particles().size(), 2u);
    // Figures of the seed's FNV-1a hash of "like.plist"; std::hash gave
    // others with each standard library.
    const eng::Particle& p = system.particles()[0];
    EXPECT_EQ(p.size, 12.744316101074219f);
    EXPECT_EQ(p.timeToLive, 0.76843428611755371f);
    EXPECT_EQ(p.dir.x, -97.958000183105469f);
}

} // namespace
