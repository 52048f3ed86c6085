// Tables of every key type written with zelk_build, as a user's build script
// writes them; tests/generated.rs includes and looks them up.

use std::fs;
use std::path::Path;

use zelk_build::{Hash, Key, MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder};

use crate::generated_keys as keys;
use crate::value_comments;

fn write(dir: &Path, name: &str, table: Result<zelk_build::Table, zelk_build::Error>) {
    let table = table.unwrap_or_else(|e| panic!("building {name}: {e}"));
    fs::write(dir.join(format!("{name}.rs")), table.to_string())
        .expect("writing a generated table");
}

fn sets<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>) {
    sets_of(dir, name, keys, Hash::Sip);
}

/// The sets of the keys under `hash`.
fn sets_of<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>, hash: Hash) {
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

/// Maps of the keys to their positions (`u32`).
fn maps<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>) {
    maps_of(dir, name, keys, Hash::Sip);
}

/// The maps of the keys to their positions under `hash`.
fn maps_of<K: Key + Clone>(dir: &Path, name: &str, keys: Vec<K>, hash: Hash) {
    let entries = || {
        keys.iter()
            .cloned()
            .enumerate()
            .map(|(i, k)| (k, i.to_string()))
    };
    write(
        dir,
        &format!("{name}_map"),
        entries().collect::<MapBuilder<K>>().hash(hash).build(),
    );
    write(
        dir,
        &format!("{name}_ordered_map"),
        entries()
            .collect::<OrderedMapBuilder<K>>()
            .hash(hash)
            .build(),
    );
}

/// The sets and maps of the keys, plain and ordered, under `hash`.
pub fn every_shape<K: Key + Clone>(dir: &Path, name: &str, keys: &[K], hash: Hash) {
    sets_of(dir, name, keys.to_vec(), hash);
    maps_of(dir, name, keys.to_vec(), hash);
}

pub fn write_all(dir: &Path) {
    fs::create_dir_all(dir).expect("creating the directory of generated tables");
    maps(dir, "strings", keys::strings());
    maps(dir, "owned_strings", keys::owned_strings());
    sets(dir, "byte_vecs", keys::byte_vecs());
    macro_rules! listed_sets {
        ($($test:ident: $k:ty = $keys:ident, absent $absent:expr;)*) => {
            $(sets(dir, stringify!($keys), keys::$keys());)*
        };
    }
    keys::with_listed_sets!(listed_sets);
    maps(dir, "arrays", keys::arrays());

    // Large tables of every key kind with the keys that are hardest to write
    // lint-clean (tests/lints.rs).
    sets(dir, "lint_strings", keys::hostile_strings());
    maps(dir, "lint_strings", keys::hostile_strings());
    sets(dir, "lint_byte_strings", keys::hostile_byte_strings());
    sets(dir, "lint_chars", keys::hostile_chars());
    sets(dir, "lint_u64s", keys::large_u64s());
    maps(dir, "lint_u64s", keys::large_u64s());
    sets(dir, "lint_i128s", keys::large_i128s());
    sets(dir, "lint_u128s", keys::large_u128s());
    sets(dir, "lint_i32s", keys::large_i32s());
    sets(dir, "lint_u16s", keys::large_u16s());
    sets(dir, "lint_arrays", keys::large_arrays());
    sets(dir, "lint_bools", keys::bools());
    // The same source under the fast hash, which names zelk::fast's types.
    sets_of(
        dir,
        "fast_lint_strings",
        keys::hostile_strings(),
        Hash::Fast,
    );
    maps_of(
        dir,
        "fast_lint_strings",
        keys::hostile_strings(),
        Hash::Fast,
    );
    sets_of(
        dir,
        "fast_lint_byte_strings",
        keys::hostile_byte_strings(),
        Hash::Fast,
    );
    maps_of(dir, "fast_lint_u64s", keys::large_u64s(), Hash::Fast);
    sets_of(dir, "fast_lint_i128s", keys::large_i128s(), Hash::Fast);

    // Values with comments (tests/value_comments.rs), keyed by position.
    let numbers = value_comments::NUMBERS
        .iter()
        .map(|(v, _)| (*v).to_owned())
        .chain(value_comments::formatted().into_iter().map(|(v, _)| v));
    valued(dir, "comment_numbers", numbers.collect());
    valued(
        dir,
        "comment_texts",
        value_comments::TEXTS
            .iter()
            .map(|(v, _)| (*v).to_owned())
            .collect(),
    );
}

/// A map and an ordered map of keys 0u32, 1u32, ... to `values`.
fn valued(dir: &Path, name: &str, values: Vec<String>) {
    let entries = || (0u32..).zip(values.iter().map(String::as_str));
    write(
        dir,
        &format!("{name}_map"),
        entries().collect::<MapBuilder<u32>>().build(),
    );
    write(
        dir,
        &format!("{name}_ordered_map"),
        entries().collect::<OrderedMapBuilder<u32>>().build(),
    );
}
