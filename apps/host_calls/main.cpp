// Prints the game's host class and its methods, the table of
// core/HostMethods.h: a "class PATH" line, then one "NAME SIGNATURE" line per
// method in the table's order. What is made or checked from the table outside
// C++ reads this list: the web page's host object (apps/web/host.js), the
// Android activity's signature and keep-rule checks (SignatureCheck.java)
// and the JVM test's host class and expectations.
#include <core/HostMethods.h>
#include <cstdio>

int main() {
    std::printf("class %s\n", game::kHostClass.path);
    for (const eng::host::MethodRow& m : game::kHostClass.methods) {
        std::printf("%s %s\n", m.name, m.signature);
    }
    return game::kHostClass.methods.empty() ? 1 : 0;
}
