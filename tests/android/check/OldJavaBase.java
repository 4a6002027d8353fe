import java.io.IOException;
import java.io.OutputStream;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * A java.base that the distribution's ProGuard 6.2 can read as a library: it reads class files up
 * to Java 13 (version 57), and the running JDK's are newer. Every class of java.base, read from
 * the JDK's own image (jrt:/, its lib/jrt-fs), goes into a jar with its class file version
 * lowered to 57 where it is above; nothing else of the class is touched. A library only lends
 * ProGuard its hierarchy and members, which the version does not change.
 *
 * <p>Usage: OldJavaBase OUT.jar
 */
public final class OldJavaBase {
    private static final int MAX_MAJOR = 57;

    private OldJavaBase() {}

    public static void main(String[] args) throws IOException {
        final FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
        final Path base = jrt.getPath("/modules/java.base");
        final List<Path> classes;
        try (Stream<Path> all = Files.walk(base)) {
            classes = all.filter(p -> p.toString().endsWith(".class") && !p.endsWith("module-info.class"))
                          .sorted()
                          .collect(Collectors.toList());
        }
        int lowered = 0;
        try (OutputStream file = Files.newOutputStream(Path.of(args[0]));
             ZipOutputStream jar = new ZipOutputStream(file)) {
            for (Path p : classes) {
                final byte[] bytes = Files.readAllBytes(p);
                final int major = ((bytes[6] & 0xff) << 8) | (bytes[7] & 0xff);
                if (major > MAX_MAJOR) {
                    bytes[6] = (byte) (MAX_MAJOR >> 8);
                    bytes[7] = (byte) MAX_MAJOR;
                    lowered++;
                }
                jar.putNextEntry(new ZipEntry(base.relativize(p).toString()));
                jar.write(bytes);
                jar.closeEntry();
            }
        }
        System.out.println(classes.size() + " classes of java.base, " + lowered + " of them lowered to version "
                           + MAX_MAJOR);
    }
}
