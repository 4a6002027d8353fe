import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The keep rules of a ProGuard/R8 rules file, as far as they keep methods from being removed and
 * renamed: -keep, -keepclassmembers and -keepclasseswithmembers with a class name (wildcards * **
 * ?) and member entries ("*;", "<methods>;", "[modifiers] <methods>;", "[modifiers] TYPE
 * NAME(TYPES);", with "!" before a modifier for its absence). -keepnames and its kin only stop
 * renaming, not removal: a method called only from native code would still be removed, so they
 * keep nothing here. What this does not understand (annotations, extends clauses, field rules)
 * keeps nothing, so that a check built on it errs towards failing.
 */
final class KeepRules {
    private static final Pattern RULE = Pattern.compile(
        "-(keep|keepclassmembers|keepclasseswithmembers)(?:,[\\w,]+)?\\s+(?:(?:public|final|abstract|!\\w+)\\s+)*"
        + "(?:class|interface|enum)\\s+([\\w.$*?]+)\\s*(?:\\{([^}]*)\\})?");

    private static final class Member {
        final List<String> required = new ArrayList<>();
        final List<String> refused = new ArrayList<>();
        String name;       // null: any method ("<methods>" or "*")
        String returnType; // null: any
        String params;     // null: any; otherwise "int,long" (Java names, no spaces)
    }

    private static final class Rule {
        Pattern cls;
        final List<Member> members = new ArrayList<>();
    }

    private final List<Rule> rules = new ArrayList<>();

    static KeepRules read(Path file) throws java.io.IOException {
        String text = new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
        text = text.replaceAll("#[^\\n]*", " ");
        final KeepRules k = new KeepRules();
        final Matcher m = RULE.matcher(text);
        while (m.find()) {
            final Rule r = new Rule();
            r.cls = Pattern.compile(wildcards(m.group(2)));
            if (m.group(3) != null) {
                for (String entry : m.group(3).split(";")) {
                    final Member member = member(entry.trim());
                    if (member != null) {
                        r.members.add(member);
                    }
                }
            }
            k.rules.add(r);
        }
        return k;
    }

    static String wildcards(String name) {
        final StringBuilder s = new StringBuilder();
        for (int i = 0; i < name.length(); i++) {
            final char c = name.charAt(i);
            if (c == '*' && i + 1 < name.length() && name.charAt(i + 1) == '*') {
                s.append(".*");
                i++;
            } else if (c == '*') {
                s.append("[^.]*");
            } else if (c == '?') {
                s.append("[^.]");
            } else {
                s.append(Pattern.quote(String.valueOf(c)));
            }
        }
        return s.toString();
    }

    private static final Pattern METHOD = Pattern.compile("([\\w.$\\[\\]]+)\\s+([\\w$*?]+)\\s*\\(([^)]*)\\)");

    /** One member of a keep rule; null for one that keeps no method (fields, or not understood). */
    static Member member(String entry) {
        if (entry.isEmpty() || entry.startsWith("@")) {
            return null;
        }
        final Member m = new Member();
        final String[] words = entry.split("\\s+");
        int i = 0;
        for (; i < words.length; i++) {
            final String w = words[i];
            final String bare = w.startsWith("!") ? w.substring(1) : w;
            if (!bare.matches("public|private|protected|static|final|native|synchronized|abstract|strictfp")) {
                break;
            }
            (w.startsWith("!") ? m.refused : m.required).add(bare);
        }
        final String rest = String.join(" ", java.util.Arrays.copyOfRange(words, i, words.length));
        if (rest.equals("*") || rest.equals("<methods>")) {
            return m;
        }
        final Matcher mm = METHOD.matcher(rest);
        if (!mm.matches()) {
            return null; // a field, <fields>, <init>: no method
        }
        m.returnType = mm.group(1);
        m.name = mm.group(2);
        m.params = mm.group(3).replaceAll("\\s+", "");
        return m;
    }

    private static boolean hasModifier(int mods, String word) {
        switch (word) {
        case "public": return Modifier.isPublic(mods);
        case "private": return Modifier.isPrivate(mods);
        case "protected": return Modifier.isProtected(mods);
        case "static": return Modifier.isStatic(mods);
        case "final": return Modifier.isFinal(mods);
        case "native": return Modifier.isNative(mods);
        case "synchronized": return Modifier.isSynchronized(mods);
        case "abstract": return Modifier.isAbstract(mods);
        default: return Modifier.isStrict(mods);
        }
    }

    private static String javaName(Class<?> c) {
        return c.isArray() ? javaName(c.getComponentType()) + "[]" : c.getName();
    }

    private static boolean matches(Member m, Method method) {
        final int mods = method.getModifiers();
        for (String w : m.required) {
            if (!hasModifier(mods, w)) {
                return false;
            }
        }
        for (String w : m.refused) {
            if (hasModifier(mods, w)) {
                return false;
            }
        }
        if (m.name == null) {
            return true;
        }
        if (!method.getName().matches(wildcards(m.name))) {
            return false;
        }
        if (!m.returnType.equals("***") && !m.returnType.equals(javaName(method.getReturnType()))) {
            return false;
        }
        if (m.params.equals("...")) {
            return true;
        }
        final List<String> names = new ArrayList<>();
        for (Class<?> p : method.getParameterTypes()) {
            names.add(javaName(p));
        }
        return m.params.equals(String.join(",", names));
    }

    /** Whether some rule keeps method of class cls from being removed and renamed. */
    boolean keeps(Class<?> cls, Method method) {
        for (Rule r : rules) {
            if (!r.cls.matcher(cls.getName()).matches()) {
                continue;
            }
            for (Member m : r.members) {
                if (matches(m, method)) {
                    return true;
                }
            }
        }
        return false;
    }
}
