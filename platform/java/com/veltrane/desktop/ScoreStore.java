package com.veltrane.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;

/**
 * Reads the integers of the game's key-value store file (UserDefault.kv in the data directory):
 * first line "veltrane-store 1", then "int<TAB>key<TAB>decimal" or "bool<TAB>key<TAB>0|1" lines,
 * each ending in a newline. A missing or foreign file reads as empty; a bad line is skipped.
 */
public final class ScoreStore {
    private ScoreStore() {}

    public static Map<String, Integer> readIntegers(Path dataDirectory) {
        Map<String, Integer> values = new HashMap<>();
        if (dataDirectory == null) {
            return values;
        }
        String text;
        try {
            byte[] bytes = Files.readAllBytes(dataDirectory.resolve("UserDefault.kv"));
            text = new String(bytes, StandardCharsets.UTF_8);
        } catch (IOException e) {
            return values;
        }
        String[] lines = text.split("\n", -1);
        if (lines.length == 0 || !lines[0].equals("veltrane-store 1")) {
            return values;
        }
        // The last element follows the final newline; anything there is a line cut short.
        for (int i = 1; i < lines.length - 1; ++i) {
            String[] fields = lines[i].split("\t", -1);
            if (fields.length != 3 || !fields[0].equals("int")) {
                continue;
            }
            try {
                values.put(fields[1], Integer.parseInt(fields[2]));
            } catch (NumberFormatException e) {
                // skipped like any other bad line
            }
        }
        return values;
    }
}
