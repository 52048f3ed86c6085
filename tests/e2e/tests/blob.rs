//! Blobs written by `zelk_build::blob` hold the table of the source form
//! and of the macro for the same entries, bit for bit: the hash key, the
//! displacements and the ordered shapes' index read from the blob's bytes
//! (as the format says), and the entries (in slot order, or in the order of
//! adding) read through `zelk::blob`, equal the fields of the `zelk::Map`,
//! `Set`, `OrderedMap` or `OrderedSet` that `zelk_build` writes as source
//! (built from the same key lists by build.rs) and that the macros expand
//! to for the tables under tables/.

use std::borrow::Borrow;
use std::fmt::Debug;

use zelk::hashed::{self, HashKind};
use zelk::{zelk_map, zelk_ordered_map, zelk_set, Map, OrderedMap, OrderedSet, Set};
use zelk_sys::table::{blob_header as field, BLOB_HEADER_SIZE};

#[path = "../generated_keys.rs"]
#[allow(dead_code)]
mod keys;

macro_rules! source {
    ($name:expr) => {
        include!(concat!(env!("OUT_DIR"), "/generated/", $name, ".rs"))
    };
}

macro_rules! blob {
    ($name:expr) => {
        include_bytes!(concat!(env!("OUT_DIR"), "/blobs/", $name, ".zelk"))
    };
}

/// A header field of a blob, by its name in vocabulary.h.
fn field(blob: &[u8], at: u32, size: u32) -> u64 {
    let bytes = &blob[at as usize..(at + size) as usize];
    bytes.iter().rev().fold(0, |v, &b| (v << 8) | u64::from(b))
}

/// The hash key, the displacements and (for the ordered shapes) the index
/// of a blob, read from its bytes at the offsets of the format.
fn hash_state(blob: &[u8]) -> (u64, Vec<(u32, u32)>, Vec<usize>) {
    let u32_at = |at: usize| u32::from_le_bytes(blob[at..at + 4].try_into().unwrap());
    let key = field(blob, field::AT_HASH_KEY, field::SIZE_HASH_KEY);
    let buckets = field(blob, field::AT_BUCKETS, field::SIZE_BUCKETS) as usize;
    let entries = field(blob, field::AT_ENTRIES, field::SIZE_ENTRIES) as usize;
    let disps_at = BLOB_HEADER_SIZE as usize;
    let disps = (0..buckets)
        .map(|b| (u32_at(disps_at + 8 * b), u32_at(disps_at + 8 * b + 4)))
        .collect();
    let shape = field(blob, field::AT_SHAPE, field::SIZE_SHAPE) as u32;
    let ordered = [
        zelk_sys::table::SHAPE_ORDERED_MAP,
        zelk_sys::table::SHAPE_ORDERED_SET,
    ]
    .contains(&shape);
    let index_at = disps_at + 8 * buckets;
    let index = if ordered {
        (0..entries)
            .map(|s| u32_at(index_at + 4 * s) as usize)
            .collect()
    } else {
        Vec::new()
    };
    (key, disps, index)
}

fn same_map<K, V, H: HashKind>(
    bytes: &[u8],
    blob: &'static zelk::blob::Map<K, V>,
    table: &hashed::Map<K, V, H>,
) where
    K: zelk::blob::Key<Read<'static> = K> + Borrow<K::Query> + PartialEq + Debug,
    V: zelk::blob::Value<Read<'static> = V> + PartialEq + Debug,
{
    let (key, disps, _) = hash_state(bytes);
    assert_eq!(key, table.key, "hash key");
    assert_eq!(disps, table.disps, "displacements");
    let slots: Vec<(K, V)> = blob.iter().collect();
    let expected: Vec<(K, V)> = table.entries.to_vec();
    assert_eq!(slots, expected, "entries in slot order");
    for (k, v) in table.entries {
        assert_eq!(blob.get(k.borrow()), Some(*v), "{k:?}");
    }
    assert_eq!(blob.check(), Ok(()));
}

fn same_ordered_map<K, V, H: HashKind>(
    bytes: &[u8],
    blob: &'static zelk::blob::OrderedMap<K, V>,
    table: &hashed::OrderedMap<K, V, H>,
) where
    K: zelk::blob::Key<Read<'static> = K> + Borrow<K::Query> + PartialEq + Debug,
    V: zelk::blob::Value<Read<'static> = V> + PartialEq + Debug,
{
    let (key, disps, index) = hash_state(bytes);
    assert_eq!(key, table.key, "hash key");
    assert_eq!(disps, table.disps, "displacements");
    assert_eq!(index, table.idxs, "index");
    let entries: Vec<(K, V)> = blob.iter().collect();
    assert_eq!(entries, table.entries, "entries in the order of adding");
    for (i, (k, v)) in table.entries.iter().enumerate() {
        assert_eq!(blob.get(k.borrow()), Some(*v), "{k:?}");
        assert_eq!(blob.get_index_of(k.borrow()), Some(i), "{k:?}");
    }
    assert_eq!(blob.check(), Ok(()));
}

fn same_set<K, H: HashKind>(
    bytes: &[u8],
    blob: &'static zelk::blob::Set<K>,
    table: &hashed::Set<K, H>,
) where
    K: zelk::blob::Key<Read<'static> = K> + Borrow<K::Query> + PartialEq + Debug,
{
    let (key, disps, _) = hash_state(bytes);
    assert_eq!(key, table.map.key, "hash key");
    assert_eq!(disps, table.map.disps, "displacements");
    let slots: Vec<K> = blob.iter().collect();
    let expected: Vec<K> = table.map.entries.iter().map(|(k, ())| *k).collect();
    assert_eq!(slots, expected, "keys in slot order");
    for k in &expected {
        assert!(blob.contains(k.borrow()), "{k:?}");
    }
    assert_eq!(blob.check(), Ok(()));
}

fn same_ordered_set<K, H: HashKind>(
    bytes: &[u8],
    blob: &'static zelk::blob::OrderedSet<K>,
    table: &hashed::OrderedSet<K, H>,
) where
    K: zelk::blob::Key<Read<'static> = K> + Borrow<K::Query> + PartialEq + Debug,
{
    let (key, disps, index) = hash_state(bytes);
    assert_eq!(key, table.map.key, "hash key");
    assert_eq!(disps, table.map.disps, "displacements");
    assert_eq!(index, table.map.idxs, "index");
    let keys: Vec<K> = blob.iter().collect();
    let expected: Vec<K> = table.map.entries.iter().map(|(k, ())| *k).collect();
    assert_eq!(keys, expected, "keys in the order of adding");
    assert_eq!(blob.check(), Ok(()));
}

macro_rules! maps {
    ($($test:ident: $k:ty = $name:literal;)*) => {$(
        #[test]
        fn $test() {
            static SOURCE: Map<$k, u32> = source!(concat!($name, "_map"));
            static BYTES: &[u8] = blob!(concat!($name, "_map"));
            static BLOB: zelk::blob::Map<$k, u32> = zelk::blob::Map::new(blob!(concat!($name, "_map")));
            same_map(BYTES, &BLOB, &SOURCE);
            static ORDERED_SOURCE: OrderedMap<$k, u32> = source!(concat!($name, "_ordered_map"));
            static ORDERED_BYTES: &[u8] = blob!(concat!($name, "_ordered_map"));
            static ORDERED: zelk::blob::OrderedMap<$k, u32> =
                zelk::blob::OrderedMap::new(blob!(concat!($name, "_ordered_map")));
            same_ordered_map(ORDERED_BYTES, &ORDERED, &ORDERED_SOURCE);
        }
    )*};
}

macro_rules! sets {
    ($($test:ident: $k:ty = $name:expr;)*) => {$(
        #[test]
        fn $test() {
            static SOURCE: Set<$k> = source!(concat!($name, "_set"));
            static BYTES: &[u8] = blob!(concat!($name, "_set"));
            static BLOB: zelk::blob::Set<$k> = zelk::blob::Set::new(blob!(concat!($name, "_set")));
            same_set(BYTES, &BLOB, &SOURCE);
            static ORDERED_SOURCE: OrderedSet<$k> = source!(concat!($name, "_ordered_set"));
            static ORDERED_BYTES: &[u8] = blob!(concat!($name, "_ordered_set"));
            static ORDERED: zelk::blob::OrderedSet<$k> =
                zelk::blob::OrderedSet::new(blob!(concat!($name, "_ordered_set")));
            same_ordered_set(ORDERED_BYTES, &ORDERED, &ORDERED_SOURCE);
        }
    )*};
}

maps! {
    string_maps: &str = "strings";
    owned_string_maps: &str = "owned_strings";
    array_maps: [u8; 3] = "arrays";
    hostile_string_maps: &str = "lint_strings";
    large_u64_maps: u64 = "lint_u64s";
}

sets! {
    byte_vec_sets: &[u8] = "byte_vecs";
    hostile_string_sets: &str = "lint_strings";
    hostile_byte_string_sets: &[u8] = "lint_byte_strings";
    hostile_char_sets: char = "lint_chars";
    large_u128_sets: u128 = "lint_u128s";
    large_array_sets: [u8; 3] = "lint_arrays";
}

/// The tables of the fast hash: the blob records it and holds the table of
/// the fast source (hash key, displacements, slot order), which
/// `zelk::blob` looks up under the fast hash.
mod fast {
    use super::*;
    use zelk::fast::{Map, OrderedMap, OrderedSet, Set};

    maps! {
        fast_string_maps: &str = "fast_lint_strings";
        fast_u64_maps: u64 = "fast_lint_u64s";
    }

    sets! {
        fast_string_sets: &str = "fast_lint_strings";
        fast_byte_string_sets: &[u8] = "fast_lint_byte_strings";
        fast_i128_sets: i128 = "fast_lint_i128s";
    }

    #[test]
    fn the_header_names_the_hash() {
        let hash = |bytes: &[u8]| field(bytes, field::AT_HASH, field::SIZE_HASH);
        assert_eq!(
            hash(blob!("fast_lint_strings_map")),
            u64::from(field::HASH_FAST)
        );
        assert_eq!(
            hash(blob!("fast_lint_i128s_ordered_set")),
            u64::from(field::HASH_FAST)
        );
        assert_eq!(hash(blob!("lint_strings_map")), u64::from(field::HASH_SIP));
    }
}

/// The sets of the key lists of particular forms, named by their lists.
macro_rules! listed_sets {
    ($($test:ident: $k:ty = $keys:ident, absent $absent:expr;)*) => {
        sets! { $($test: $k = stringify!($keys);)* }
    };
}
keys::with_listed_sets!(listed_sets);

/// The blobs of every shape of one list of keys, the maps' values the
/// keys' positions.
type Blobs<K> = (
    &'static zelk::blob::Set<K>,
    &'static zelk::blob::OrderedSet<K>,
    &'static zelk::blob::Map<K, u32>,
    &'static zelk::blob::OrderedMap<K, u32>,
);

/// The blobs of one list of keys hold exactly the keys, the ordered ones
/// in their order, and none of `absent`.
fn hold_exactly<K>(keys: &[K], absent: &[K], blobs: Blobs<K>)
where
    K: zelk::blob::Key<Read<'static> = K> + Borrow<K::Query> + PartialEq + Debug,
{
    let (set, ordered_set, map, ordered_map) = blobs;
    let entries: Vec<(K, u32)> = keys.iter().copied().zip(0..).collect();
    assert_eq!(set.len(), keys.len());
    assert_eq!(map.len(), keys.len());
    assert_eq!(
        ordered_set.iter().collect::<Vec<K>>(),
        keys,
        "keys in order"
    );
    assert_eq!(
        ordered_map.iter().collect::<Vec<(K, u32)>>(),
        entries,
        "entries in order"
    );
    for k in absent {
        let query = k.borrow();
        assert!(!set.contains(query), "absent key {k:?} found");
        assert!(!ordered_set.contains(query), "absent key {k:?} found");
        assert_eq!(map.get(query), None, "absent key {k:?} found");
        assert_eq!(ordered_map.get(query), None, "absent key {k:?} found");
    }
}

/// The types of the source tables under each hash, for `every_shape!`.
mod sip {
    pub use zelk::{Map, OrderedMap, OrderedSet, Set};
}
mod fast_hash {
    pub use zelk::fast::{Map, OrderedMap, OrderedSet, Set};
}

/// The blobs of one list of keys in every shape, under the hash whose
/// source types `$hash` holds, are the source tables of the same keys bit
/// for bit, and hold exactly those keys.
macro_rules! every_shape_of {
    ($hash:ident, $t:ty, $name:expr, $keys:expr, $absent:expr) => {{
        static SET: $hash::Set<$t> = source!(concat!($name, "_set"));
        static ORDERED_SET: $hash::OrderedSet<$t> = source!(concat!($name, "_ordered_set"));
        static MAP: $hash::Map<$t, u32> = source!(concat!($name, "_map"));
        static ORDERED_MAP: $hash::OrderedMap<$t, u32> = source!(concat!($name, "_ordered_map"));
        static SET_BLOB: zelk::blob::Set<$t> = zelk::blob::Set::new(blob!(concat!($name, "_set")));
        static ORDERED_SET_BLOB: zelk::blob::OrderedSet<$t> =
            zelk::blob::OrderedSet::new(blob!(concat!($name, "_ordered_set")));
        static MAP_BLOB: zelk::blob::Map<$t, u32> =
            zelk::blob::Map::new(blob!(concat!($name, "_map")));
        static ORDERED_MAP_BLOB: zelk::blob::OrderedMap<$t, u32> =
            zelk::blob::OrderedMap::new(blob!(concat!($name, "_ordered_map")));
        same_set(blob!(concat!($name, "_set")), &SET_BLOB, &SET);
        same_ordered_set(
            blob!(concat!($name, "_ordered_set")),
            &ORDERED_SET_BLOB,
            &ORDERED_SET,
        );
        same_map(blob!(concat!($name, "_map")), &MAP_BLOB, &MAP);
        same_ordered_map(
            blob!(concat!($name, "_ordered_map")),
            &ORDERED_MAP_BLOB,
            &ORDERED_MAP,
        );
        hold_exactly(
            $keys,
            $absent,
            (&SET_BLOB, &ORDERED_SET_BLOB, &MAP_BLOB, &ORDERED_MAP_BLOB),
        );
    }};
}

/// The same under both hashes, for the tables build.rs writes of every
/// key kind.
macro_rules! every_shape {
    ($t:ty, $name:expr, $keys:expr, $absent:expr) => {{
        let keys: &[$t] = $keys;
        let absent: &[$t] = $absent;
        every_shape_of!(sip, $t, $name, keys, absent);
        every_shape_of!(fast_hash, $t, concat!("fast_", $name), keys, absent);
    }};
}

include!("../every_kind.rs");

/// The tables of tables/ as the macros expand them, against the blobs of
/// the same entries.
#[test]
fn macro_tables() {
    static COLORS: Map<&str, u32> = include!("../tables/colors.rs");
    static COLORS_BLOB: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(blob!("colors_map"));
    same_map(blob!("colors_map"), &COLORS_BLOB, &COLORS);

    static MAGIC: Set<&[u8]> = include!("../tables/byte_set.rs");
    static MAGIC_BLOB: zelk::blob::Set<&[u8]> = zelk::blob::Set::new(blob!("byte_set_set"));
    same_set(blob!("byte_set_set"), &MAGIC_BLOB, &MAGIC);

    // The macro over the key list of the generated strings map.
    static WRITTEN: Map<&str, u32> = zelk_map! {
        "plain" => 0,
        "" => 1,
        "tab\there" => 2,
        "quote \" and \\" => 3,
        "naïve 😀" => 4,
        "\u{202e}bidi" => 5,
        "\0\x7f" => 6,
        "/* no */ // comment" => 7,
    };
    static STRINGS: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(blob!("strings_map"));
    assert_eq!(keys::strings().len(), WRITTEN.len());
    same_map(blob!("strings_map"), &STRINGS, &WRITTEN);

    // The ordered macro over the same list, against the ordered blob.
    static WRITTEN_IN_ORDER: OrderedMap<&str, u32> = zelk_ordered_map! {
        "plain" => 0,
        "" => 1,
        "tab\there" => 2,
        "quote \" and \\" => 3,
        "naïve 😀" => 4,
        "\u{202e}bidi" => 5,
        "\0\x7f" => 6,
        "/* no */ // comment" => 7,
    };
    static IN_ORDER: zelk::blob::OrderedMap<&str, u32> =
        zelk::blob::OrderedMap::new(blob!("strings_ordered_map"));
    same_ordered_map(blob!("strings_ordered_map"), &IN_ORDER, &WRITTEN_IN_ORDER);

    static BOOLS: Set<bool> = zelk_set! { true, false };
    static BOOLS_BLOB: zelk::blob::Set<bool> = zelk::blob::Set::new(blob!("bools_set"));
    assert_eq!(keys::bools(), [true, false]);
    same_set(blob!("bools_set"), &BOOLS_BLOB, &BOOLS);
}
