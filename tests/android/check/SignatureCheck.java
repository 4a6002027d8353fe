import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Checks the Android host activity against the game's host table: for every "NAME SIGNATURE"
 * line of the table (host_calls prints them, after a "class PATH" line), the activity at
 * that class path declares a public static method of that name whose JNI signature is exactly
 * SIGNATURE; and it declares the native callback callCppMethod, ()V. With a rules file, each of
 * them must also be kept by its keep rules (KeepRules), or the release build's shrinker removes
 * or renames what native code finds by name. The classes are loaded but not initialised, so
 * nothing of Android runs.
 *
 * <p>Usage: SignatureCheck CLASSES_FOLDER HOST_CALLS_FILE [PROGUARD_RULES]
 */
public final class SignatureCheck {
    private SignatureCheck() {}

    static String descriptor(Class<?> c) {
        if (c.isArray()) {
            return "[" + descriptor(c.getComponentType());
        }
        if (c.isPrimitive()) {
            if (c == void.class) return "V";
            if (c == boolean.class) return "Z";
            if (c == byte.class) return "B";
            if (c == char.class) return "C";
            if (c == short.class) return "S";
            if (c == int.class) return "I";
            if (c == long.class) return "J";
            if (c == float.class) return "F";
            return "D";
        }
        return "L" + c.getName().replace('.', '/') + ";";
    }

    static String signature(Method m) {
        StringBuilder s = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) {
            s.append(descriptor(p));
        }
        return s.append(')').append(descriptor(m.getReturnType())).toString();
    }

    /** The public static method name with this signature, or null. */
    static Method find(Class<?> cls, String name, String sig) {
        for (Method m : cls.getDeclaredMethods()) {
            int mod = m.getModifiers();
            if (m.getName().equals(name) && signature(m).equals(sig) && Modifier.isStatic(mod)
                && Modifier.isPublic(mod)) {
                return m;
            }
        }
        return null;
    }

    public static void main(String[] args) throws Exception {
        List<String> lines = Files.readAllLines(Path.of(args[1]), StandardCharsets.UTF_8);
        String classPath = lines.get(0).replaceFirst("^class ", "");
        URLClassLoader loader = new URLClassLoader(new URL[] {Path.of(args[0]).toUri().toURL()},
                                                   ClassLoader.getPlatformClassLoader());
        Class<?> activity = Class.forName(classPath.replace('/', '.'), false, loader);
        KeepRules keep = args.length > 2 ? KeepRules.read(Path.of(args[2])) : null;
        int passed = 0;
        int failed = 0;
        List<Method> found = new java.util.ArrayList<>();
        for (String line : lines.subList(1, lines.size())) {
            String[] w = line.split(" ");
            Method m = find(activity, w[0], w[1]);
            if (m != null) {
                passed++;
                found.add(m);
            } else {
                failed++;
                System.out.println("FAILED: " + classPath + " has no public static " + w[0] + " " + w[1]);
            }
        }
        Method callback = find(activity, "callCppMethod", "()V");
        if (callback != null && Modifier.isNative(callback.getModifiers())) {
            passed++;
            found.add(callback);
        } else {
            failed++;
            System.out.println("FAILED: " + classPath + " declares no public static native callCppMethod ()V");
        }
        if (keep != null) {
            for (Method m : found) {
                if (keep.keeps(activity, m)) {
                    passed++;
                } else {
                    failed++;
                    System.out.println("FAILED: no keep rule of " + args[2] + " keeps " + m.getName() + " "
                                       + signature(m) + ": the release build would remove or rename it");
                }
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
