// Prints the game's host class and its methods, the table of
// core/HostMethods.h: a "class PATH" line, then one "NAME SIGNATURE" line per
// method in the table's order. What the Java side checks and builds reads
// this list: the Android activity's signature check (SignatureCheck.java)
// and the JVM test's host class and expectations.
#include <core/HostMethods.h>
#include <cstdio>

int main() {
    std::printf("class %s\n", game::kHostClass.path);
    for (const eng::host::MethodSpec& m : game::kHostClass.methods) {
        std::printf("%s %s\n", m.name, m.signature);
    }
    return game::kHostClass.methods.empty() ? 1 : 0;
}
