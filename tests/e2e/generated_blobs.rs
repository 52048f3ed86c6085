// Blobs of the tables of generated_tables.rs (the four shapes) and of two
// tables under tables/, written with zelk_build::blob; tests/blob.rs compares each with
// the source form and the macro's table of the same entries.

use std::fs;
use std::path::Path;

use zelk_build::blob::{MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder, Table};
use zelk_build::Hash;
use zelk_build::Key;

use crate::generated_keys as keys;

fn write(dir: &Path, name: &str, table: Result<Table, zelk_build::Error>) {
    let table = table.unwrap_or_else(|e| panic!("building the blob {name}: {e}"));
    fs::write(dir.join(format!("{name}.zelk")), table.as_bytes()).expect("writing a blob");
}

/// A set and an ordered set of the keys.
fn set<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>) {
    set_of(dir, name, keys, Hash::Sip);
}

/// The same under `hash`.
fn set_of<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>, hash: Hash) {
    write(
        dir,
        &format!("{name}_set"),
        keys.iter()
            .cloned()
            .collect::<SetBuilder<K>>()
            .hash(hash)
            .build(),
    );
    write(
        dir,
        &format!("{name}_ordered_set"),
        keys.into_iter()
            .collect::<OrderedSetBuilder<K>>()
            .hash(hash)
            .build(),
    );
}

/// A map and an ordered map of the keys to their positions (`u32`), as
/// generated_tables.rs writes them.
fn map<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>) {
    map_of(dir, name, keys, Hash::Sip);
}

/// The same under `hash`.
fn map_of<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>, hash: Hash) {
    let entries = || keys.iter().cloned().zip(0u32..);
    write(
        dir,
        &format!("{name}_map"),
        entries().collect::<MapBuilder<K, u32>>().hash(hash).build(),
    );
    write(
        dir,
        &format!("{name}_ordered_map"),
        entries()
            .collect::<OrderedMapBuilder<K, u32>>()
            .hash(hash)
            .build(),
    );
}

/// The entries of tables/colors.rs: `"name" => 0xrrggbb,` a line.
fn colors(tables: &Path) -> Vec<(String, u32)> {
    let text = fs::read_to_string(tables.join("colors.rs")).expect("reading colors.rs");
    text.lines()
        .filter_map(|line| {
            let (name, value) = line.trim().strip_suffix(',')?.split_once(" => ")?;
            let name = name.strip_prefix('"')?.strip_suffix('"')?;
            let value = u32::from_str_radix(value.strip_prefix("0x")?, 16).ok()?;
            Some((name.to_owned(), value))
        })
        .collect()
}

/// The keys of tables/byte_set.rs: byte strings, raw or with `\x..` and
/// `\\` escapes, one a line.
fn byte_set(tables: &Path) -> Vec<Vec<u8>> {
    let text = fs::read_to_string(tables.join("byte_set.rs")).expect("reading byte_set.rs");
    text.lines()
        .filter_map(|line| {
            let line = line.trim().strip_suffix(',')?;
            if let Some(raw) = line.strip_prefix("br\"") {
                return Some(raw.strip_suffix('"')?.as_bytes().to_vec());
            }
            let body = line.strip_prefix("b\"")?.strip_suffix('"')?.as_bytes();
            let mut out = Vec::new();
            let mut i = 0;
            while i < body.len() {
                match (body[i], body.get(i + 1)) {
                    (b'\\', Some(b'x')) => {
                        let hex = std::str::from_utf8(&body[i + 2..i + 4]).ok()?;
                        out.push(u8::from_str_radix(hex, 16).ok()?);
                        i += 4;
                    }
                    (b'\\', Some(&c)) => {
                        out.push(c);
                        i += 2;
                    }
                    (c, _) => {
                        out.push(c);
                        i += 1;
                    }
                }
            }
            Some(out)
        })
        .collect()
}

/// The sets and maps of the keys, plain and ordered, under `hash`, as
/// generated_tables.rs's `every_shape` writes them as source.
pub fn every_shape<K: Key + Clone>(dir: &Path, name: &str, keys: &[K], hash: Hash) {
    set_of(dir, name, keys.to_vec(), hash);
    map_of(dir, name, keys.to_vec(), hash);
}

pub fn write_all(dir: &Path, tables: &Path) {
    fs::create_dir_all(dir).expect("creating the directory of blobs");
    map(dir, "strings", keys::strings());
    map(dir, "owned_strings", keys::owned_strings());
    map(dir, "arrays", keys::arrays());
    map(dir, "lint_strings", keys::hostile_strings());
    map(dir, "lint_u64s", keys::large_u64s());
    set(dir, "byte_vecs", keys::byte_vecs());
    macro_rules! listed_sets {
        ($($test:ident: $k:ty = $keys:ident, absent $absent:expr;)*) => {
            $(set(dir, stringify!($keys), keys::$keys());)*
        };
    }
    keys::with_listed_sets!(listed_sets);
    set(dir, "lint_strings", keys::hostile_strings());
    set(dir, "lint_byte_strings", keys::hostile_byte_strings());
    set(dir, "lint_chars", keys::hostile_chars());
    set(dir, "lint_u128s", keys::large_u128s());
    set(dir, "lint_arrays", keys::large_arrays());
    // The fast hash's, beside the fast source tables of generated_tables.rs.
    map_of(
        dir,
        "fast_lint_strings",
        keys::hostile_strings(),
        Hash::Fast,
    );
    map_of(dir, "fast_lint_u64s", keys::large_u64s(), Hash::Fast);
    set_of(
        dir,
        "fast_lint_strings",
        keys::hostile_strings(),
        Hash::Fast,
    );
    set_of(
        dir,
        "fast_lint_byte_strings",
        keys::hostile_byte_strings(),
        Hash::Fast,
    );
    set_of(dir, "fast_lint_i128s", keys::large_i128s(), Hash::Fast);

    let colors: MapBuilder<String, u32> = colors(tables).into_iter().collect();
    write(dir, "colors_map", colors.build());
    let magic: SetBuilder<Vec<u8>> = byte_set(tables).into_iter().collect();
    write(dir, "byte_set_set", magic.build());
}
