package com.veltrane.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * Reads the integers of the game's key-value store file (UserDefault.kv in the data directory):
 * first line "veltrane-store 1", then "int<TAB>key<TAB>decimal" or "bool<TAB>key<TAB>0|1" lines,
 * each ending in a newline. It reads exactly what the game's own reader reads: a line may end in
 * CRLF; a bad line, a repeated key (of either type: the first stays) and a last line without its
 * newline are skipped; a number is an optional '-' and ASCII digits within the int range; keys are
 * compared as bytes; of a file larger than the game's limit only the complete lines within the
 * limit count. A missing or foreign file reads as empty.
 */
public final class ScoreStore {
    /** The game's limit for the store file. */
    public static final int MAX_FILE_BYTES = 4 * 1024 * 1024;

    private ScoreStore() {}

    public static Map<String, Integer> readIntegers(Path dataDirectory) {
        Map<String, Integer> values = new HashMap<>();
        if (dataDirectory == null) {
            return values;
        }
        String text;
        try {
            text = readBounded(dataDirectory.resolve("UserDefault.kv"));
        } catch (IOException e) {
            return values;
        }
        String[] lines = text.split("\n", -1);
        if (lines.length < 2 || !withoutCr(lines[0]).equals("veltrane-store 1")) {
            return values;
        }
        Set<String> seen = new HashSet<>();
        // The last element follows the final newline; anything there is a line cut short.
        for (int i = 1; i < lines.length - 1; ++i) {
            String[] fields = withoutCr(lines[i]).split("\t", -1);
            if (fields.length != 3 || !isValidKey(fields[1])) {
                continue;
            }
            if (fields[0].equals("bool")) {
                if (fields[2].equals("0") || fields[2].equals("1")) {
                    seen.add(fields[1]);
                }
            } else if (fields[0].equals("int")) {
                Integer number = parseDecimal(fields[2]);
                if (number != null && seen.add(fields[1])) {
                    values.put(fields[1], number);
                }
            }
        }
        return values;
    }

    /**
     * The file's bytes as one char each (so keys compare as the game's bytes do); for a file over
     * the limit, its complete lines within the limit.
     */
    private static String readBounded(Path file) throws IOException {
        byte[] bytes;
        try (InputStream in = Files.newInputStream(file)) {
            bytes = in.readNBytes(MAX_FILE_BYTES + 1);
        }
        int length = bytes.length;
        if (length > MAX_FILE_BYTES) {
            length = MAX_FILE_BYTES;
            while (length > 0 && bytes[length - 1] != '\n') {
                --length;
            }
        }
        return new String(bytes, 0, length, StandardCharsets.ISO_8859_1);
    }

    private static String withoutCr(String line) {
        return line.endsWith("\r") ? line.substring(0, line.length() - 1) : line;
    }

    private static boolean isValidKey(String key) {
        return !key.isEmpty() && key.indexOf('\r') < 0 && key.indexOf('\0') < 0;
    }

    /** An optional '-' and ASCII digits within the int range; null for anything else. */
    private static Integer parseDecimal(String text) {
        int start = text.startsWith("-") ? 1 : 0;
        if (text.length() == start) {
            return null;
        }
        for (int i = start; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') {
                return null;
            }
        }
        try {
            long number = Long.parseLong(text);
            return number < Integer.MIN_VALUE || number > Integer.MAX_VALUE ? null : (int) number;
        } catch (NumberFormatException e) {
            return null; // beyond even a long
        }
    }
}
