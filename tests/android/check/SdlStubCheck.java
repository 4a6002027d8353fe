import com.sun.source.tree.ClassTree;
import com.sun.source.tree.CompilationUnitTree;
import com.sun.source.tree.MethodTree;
import com.sun.source.tree.Tree;
import com.sun.source.tree.VariableTree;
import com.sun.source.util.JavacTask;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

/**
 * Checks the stand-in of SDL's activity (tests/android/stubs/org/libsdl/app/SDLActivity.java,
 * compiled) against a real SDLActivity.java of the SDL release android/fetch-sources.sh pins:
 * every method the stand-in declares is declared there with the same parameter types, result,
 * access and static-ness, and is not final; and every method AppActivity overrides that the real
 * class declares is in the stand-in too, so that the stand-in is the real class wherever the
 * activity meets it. The real file is only parsed (it needs Android's classes to compile).
 *
 * <p>Usage: SdlStubCheck CLASSES_FOLDER SDLActivity.java
 */
public final class SdlStubCheck {
    private SdlStubCheck() {}

    /** "name(Type,Type)" with simple type names, and what else is compared. */
    static final class Declared {
        final String key;
        final String result;
        final String access;
        final boolean isStatic;
        final boolean isFinal;

        Declared(String key, String result, String access, boolean isStatic, boolean isFinal) {
            this.key = key;
            this.result = result;
            this.access = access;
            this.isStatic = isStatic;
            this.isFinal = isFinal;
        }
    }

    static String simple(String type) {
        final String noGenerics = type.replaceAll("<.*>", "");
        return noGenerics.substring(noGenerics.lastIndexOf('.') + 1);
    }

    static String access(Set<javax.lang.model.element.Modifier> m) {
        if (m.contains(javax.lang.model.element.Modifier.PUBLIC)) return "public";
        if (m.contains(javax.lang.model.element.Modifier.PROTECTED)) return "protected";
        if (m.contains(javax.lang.model.element.Modifier.PRIVATE)) return "private";
        return "package";
    }

    static String access(int m) {
        if (Modifier.isPublic(m)) return "public";
        if (Modifier.isProtected(m)) return "protected";
        if (Modifier.isPrivate(m)) return "private";
        return "package";
    }

    /** The methods the top-level class SDLActivity declares in the source. */
    static List<Declared> parse(Path source) throws Exception {
        final JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        final Iterable<? extends javax.tools.JavaFileObject> files = javac.getStandardFileManager(null, null, null).getJavaFileObjects(source.toFile());
        final JavacTask task = (JavacTask) javac.getTask(null, null, null, List.of("-proc:none"), null, files);
        final List<Declared> out = new ArrayList<>();
        for (CompilationUnitTree unit : task.parse()) {
            for (Tree t : unit.getTypeDecls()) {
                if (!(t instanceof ClassTree) || !((ClassTree) t).getSimpleName().contentEquals("SDLActivity")) {
                    continue;
                }
                for (Tree member : ((ClassTree) t).getMembers()) {
                    if (!(member instanceof MethodTree)) {
                        continue;
                    }
                    final MethodTree m = (MethodTree) member;
                    final List<String> params = new ArrayList<>();
                    for (VariableTree p : m.getParameters()) {
                        params.add(simple(p.getType().toString()));
                    }
                    final Set<javax.lang.model.element.Modifier> mods = m.getModifiers().getFlags();
                    out.add(new Declared(m.getName() + "(" + String.join(",", params) + ")",
                                         m.getReturnType() == null ? "" : simple(m.getReturnType().toString()),
                                         access(mods), mods.contains(javax.lang.model.element.Modifier.STATIC),
                                         mods.contains(javax.lang.model.element.Modifier.FINAL)));
                }
            }
        }
        return out;
    }

    static String key(Method m) {
        final List<String> params = new ArrayList<>();
        for (Class<?> p : m.getParameterTypes()) {
            params.add(p.getSimpleName());
        }
        return m.getName() + "(" + String.join(",", params) + ")";
    }

    public static void main(String[] args) throws Exception {
        final List<Declared> real = parse(Path.of(args[1]));
        if (real.isEmpty()) {
            System.out.println("FAILED: " + args[1] + " declares no class SDLActivity with methods");
            System.out.println("0 passed, 1 failed");
            System.exit(1);
        }
        final URLClassLoader loader = new URLClassLoader(new URL[] {Path.of(args[0]).toUri().toURL()},
                                                         ClassLoader.getPlatformClassLoader());
        final Class<?> stub = Class.forName("org.libsdl.app.SDLActivity", false, loader);
        final Class<?> activity = Class.forName("org.glimmerfall.app.AppActivity", false, loader);
        int passed = 0;
        int failed = 0;
        final Set<String> stubKeys = new TreeSet<>();
        for (Method m : stub.getDeclaredMethods()) {
            if (m.isSynthetic()) {
                continue;
            }
            stubKeys.add(key(m));
            final Declared d = real.stream().filter(r -> r.key.equals(key(m))).findFirst().orElse(null);
            final String problem;
            if (d == null) {
                problem = "the release's SDLActivity declares no " + key(m);
            } else if (!d.result.equals(m.getReturnType().getSimpleName())) {
                problem = key(m) + " returns " + d.result + " there, " + m.getReturnType().getSimpleName() + " here";
            } else if (!d.access.equals(access(m.getModifiers())) || d.isStatic != Modifier.isStatic(m.getModifiers())) {
                problem = key(m) + " is " + d.access + (d.isStatic ? " static" : "") + " there";
            } else if (d.isFinal) {
                problem = key(m) + " is final there: AppActivity cannot override it";
            } else {
                problem = null;
            }
            if (problem == null) {
                passed++;
            } else {
                failed++;
                System.out.println("FAILED: " + problem);
            }
        }
        for (Method m : activity.getDeclaredMethods()) {
            if (m.isSynthetic() || Modifier.isStatic(m.getModifiers()) || Modifier.isPrivate(m.getModifiers())) {
                continue;
            }
            final boolean inReal = real.stream().anyMatch(r -> r.key.equals(key(m)) && !r.isStatic);
            if (inReal && !stubKeys.contains(key(m))) {
                failed++;
                System.out.println("FAILED: AppActivity overrides SDLActivity." + key(m)
                                   + ", which the stand-in does not declare");
            } else if (inReal) {
                passed++;
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
