package com.veltrane.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * The desktop platform side keeps a record instead of talking to services: every call becomes one
 * JSON line in platform.log in the game's data directory (system property veltrane.dataDir), which
 * the host's driver reads back. Without the property nothing is written.
 */
public final class PlatformLog {
    private static boolean reportedFailure = false;

    private PlatformLog() {}

    /** The data directory, or null when the host gave none. */
    public static Path dataDirectory() {
        String dir = System.getProperty("veltrane.dataDir");
        if (dir == null || dir.isEmpty()) {
            return null;
        }
        return Paths.get(dir);
    }

    /** Appends {"class":..., "method":..., "args":[...]} plus any extra members (already JSON). */
    public static synchronized void call(String className, String method, String extraMembers,
            Object... args) {
        Path dir = dataDirectory();
        if (dir == null) {
            return;
        }
        StringBuilder line = new StringBuilder();
        line.append("{\"class\":");
        appendString(line, className);
        line.append(",\"method\":");
        appendString(line, method);
        line.append(",\"args\":[");
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) {
                line.append(',');
            }
            appendValue(line, args[i]);
        }
        line.append(']');
        if (extraMembers != null && !extraMembers.isEmpty()) {
            line.append(',').append(extraMembers);
        }
        line.append("}\n");
        try {
            Files.createDirectories(dir);
            Files.write(dir.resolve("platform.log"), line.toString().getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND, StandardOpenOption.WRITE);
        } catch (IOException e) {
            // A platform call must never disturb the game: say it once and carry on.
            if (!reportedFailure) {
                reportedFailure = true;
                System.err.println("platform.log cannot be written in " + dir + ": " + e.getMessage());
            }
        }
    }

    public static void appendValue(StringBuilder out, Object value) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String) {
            appendString(out, (String) value);
        } else if (value instanceof Float || value instanceof Double) {
            double number = ((Number) value).doubleValue();
            // JSON has no NaN or infinity.
            out.append(Double.isFinite(number) ? value.toString() : "null");
        } else if (value instanceof Number || value instanceof Boolean) {
            out.append(value.toString());
        } else {
            appendString(out, value.toString());
        }
    }

    public static void appendString(StringBuilder out, String text) {
        out.append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                default:
                    // Control characters and lone surrogates are escaped so the line stays valid
                    // JSON in valid UTF-8.
                    boolean lone = Character.isSurrogate(c)
                            && !(Character.isHighSurrogate(c) && i + 1 < text.length()
                                    && Character.isLowSurrogate(text.charAt(i + 1)))
                            && !(Character.isLowSurrogate(c) && i > 0
                                    && Character.isHighSurrogate(text.charAt(i - 1)));
                    if (c < 0x20 || lone) {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        out.append('"');
    }
}
