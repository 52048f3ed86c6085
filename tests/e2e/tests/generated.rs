//! Tables that build.rs writes with zelk_build, compiled by rustc as a
//! user's crate includes them: every key kind (its row of the key samples
//! and, for an integer, its edge values), all four table kinds under both
//! hashes, every entry found and absent keys not; and a generated table
//! equals the one the macro builds from the same entries.

use zelk::hashed::{self, HashKind, HashedBy};
use zelk::{zelk_map, Map, OrderedMap, OrderedSet, Set};
use zelk_e2e::{check_maps, check_sets, Key};

#[path = "../generated_keys.rs"]
#[allow(dead_code)] // the keys of tests/lints.rs
mod keys;

macro_rules! generated {
    ($name:expr) => {
        include!(concat!(env!("OUT_DIR"), "/generated/", $name, ".rs"))
    };
}

/// A test of the set and the ordered set of one key list.
macro_rules! sets {
    ($($test:ident: $k:ty = $keys:ident, absent $absent:expr;)*) => {$(
        #[test]
        fn $test() {
            static SET: Set<$k> = generated!(concat!(stringify!($keys), "_set"));
            static ORDERED: OrderedSet<$k> = generated!(concat!(stringify!($keys), "_ordered_set"));
            check_sets(&SET, &ORDERED, &keys::$keys(), &$absent);
        }
    )*};
}

/// A test of the map and the ordered map of one key list, each key mapped
/// to its position.
macro_rules! maps {
    ($($test:ident: $k:ty = $keys:ident, absent $absent:expr;)*) => {$(
        #[test]
        fn $test() {
            static MAP: Map<$k, u32> = generated!(concat!(stringify!($keys), "_map"));
            static ORDERED: OrderedMap<$k, u32> = generated!(concat!(stringify!($keys), "_ordered_map"));
            let expected: Vec<($k, u32)> = keys::$keys().into_iter().zip(0..).collect();
            check_maps(&MAP, &ORDERED, &expected, &$absent);
        }
    )*};
}

maps! {
    string_maps: &str = strings, absent ["Plain", "tab\\there", " "];
    array_maps: [u8; 3] = arrays, absent [*b"abd"];
}

keys::with_listed_sets!(sets);

/// The sets and maps (each key mapped to its position) that build.rs
/// writes of one list of keys, plain and ordered, under both hashes, hold
/// exactly `$keys` and none of `$absent`.
macro_rules! every_shape {
    ($t:ty, $name:expr, $keys:expr, $absent:expr) => {{
        static SET: Set<$t> = generated!(concat!($name, "_set"));
        static ORDERED_SET: OrderedSet<$t> = generated!(concat!($name, "_ordered_set"));
        static MAP: Map<$t, u32> = generated!(concat!($name, "_map"));
        static ORDERED_MAP: OrderedMap<$t, u32> = generated!(concat!($name, "_ordered_map"));
        static FAST_SET: zelk::fast::Set<$t> = generated!(concat!("fast_", $name, "_set"));
        static FAST_ORDERED_SET: zelk::fast::OrderedSet<$t> =
            generated!(concat!("fast_", $name, "_ordered_set"));
        static FAST_MAP: zelk::fast::Map<$t, u32> = generated!(concat!("fast_", $name, "_map"));
        static FAST_ORDERED_MAP: zelk::fast::OrderedMap<$t, u32> =
            generated!(concat!("fast_", $name, "_ordered_map"));
        let keys: &[$t] = $keys;
        let absent: &[$t] = $absent;
        let entries: Vec<($t, u32)> = keys.iter().copied().zip(0..).collect();
        check_sets(&SET, &ORDERED_SET, keys, absent);
        check_maps(&MAP, &ORDERED_MAP, &entries, absent);
        check_sets(&FAST_SET, &FAST_ORDERED_SET, keys, absent);
        check_maps(&FAST_MAP, &FAST_ORDERED_MAP, &entries, absent);
    }};
}

include!("../every_kind.rs");

/// A set and an ordered set that zelk_build wrote are those the macros
/// build of the same keys: the same hash state and the keys in the same
/// slots.
fn same_sets<K: Key + HashedBy<H>, H: HashKind>(
    name: &str,
    written: (&hashed::Set<K, H>, &hashed::OrderedSet<K, H>),
    by_macros: (&hashed::Set<K, H>, &hashed::OrderedSet<K, H>),
) {
    let (set, ordered) = written;
    let (macro_set, macro_ordered) = by_macros;
    assert_eq!(set.map.key, macro_set.map.key, "{name}: hash key");
    assert_eq!(set.map.disps, macro_set.map.disps, "{name}: displacements");
    assert_eq!(set.map.entries, macro_set.map.entries, "{name}: slots");
    assert_eq!(ordered.map.key, macro_ordered.map.key, "{name}: hash key");
    assert_eq!(
        ordered.map.disps, macro_ordered.map.disps,
        "{name}: displacements"
    );
    assert_eq!(ordered.map.idxs, macro_ordered.map.idxs, "{name}: index");
    assert_eq!(
        ordered.map.entries, macro_ordered.map.entries,
        "{name}: entries"
    );
}

/// The sets of each row of the key samples are, under both hashes, those
/// the macros build of the row's tokens.
macro_rules! samples_as_the_macros_build_them {
    ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {
        #[test]
        fn samples_as_the_macros_build_them() {
            $({
                const NAME: &str = concat!("sample_", stringify!($kind));
                static SET: Set<$t> = generated!(concat!("sample_", stringify!($kind), "_set"));
                static ORDERED: OrderedSet<$t> =
                    generated!(concat!("sample_", stringify!($kind), "_ordered_set"));
                static MACRO_SET: Set<$t> = zelk::zelk_set! { $($key)* };
                static MACRO_ORDERED: OrderedSet<$t> = zelk::zelk_ordered_set! { $($key)* };
                same_sets(NAME, (&SET, &ORDERED), (&MACRO_SET, &MACRO_ORDERED));
                static FAST_SET: zelk::fast::Set<$t> =
                    generated!(concat!("fast_sample_", stringify!($kind), "_set"));
                static FAST_ORDERED: zelk::fast::OrderedSet<$t> =
                    generated!(concat!("fast_sample_", stringify!($kind), "_ordered_set"));
                static FAST_MACRO_SET: zelk::fast::Set<$t> = zelk::fast::zelk_set! { $($key)* };
                static FAST_MACRO_ORDERED: zelk::fast::OrderedSet<$t> =
                    zelk::fast::zelk_ordered_set! { $($key)* };
                same_sets(NAME, (&FAST_SET, &FAST_ORDERED), (&FAST_MACRO_SET, &FAST_MACRO_ORDERED));
            })*
        }
    };
}
keys::with_key_samples!(samples_as_the_macros_build_them);

#[test]
fn owned_keys_and_byte_vectors() {
    static MAP: Map<&str, u32> = generated!("owned_strings_map");
    static ORDERED_MAP: OrderedMap<&str, u32> = generated!("owned_strings_ordered_map");
    // The checks take keys for the life of the program, as tables hold them.
    let owned: &'static [String] = keys::owned_strings().leak();
    let expected: Vec<(&str, u32)> = owned.iter().map(String::as_str).zip(0..).collect();
    check_maps(&MAP, &ORDERED_MAP, &expected, &["key 500", "key -1"]);

    static SET: Set<&[u8]> = generated!("byte_vecs_set");
    static ORDERED_SET: OrderedSet<&[u8]> = generated!("byte_vecs_ordered_set");
    let vecs: &'static [Vec<u8>] = keys::byte_vecs().leak();
    let expected: Vec<&[u8]> = vecs.iter().map(Vec::as_slice).collect();
    check_sets(
        &SET,
        &ORDERED_SET,
        &expected,
        &[&[1u8][..], &[1, 2][..], &[][..]],
    );
}

/// The same entries through the macro give the same table, field for field.
#[test]
fn generated_table_equals_the_macros() {
    static GENERATED: Map<&str, u32> = generated!("strings_map");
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
    assert_eq!(GENERATED.key, WRITTEN.key);
    assert_eq!(GENERATED.disps, WRITTEN.disps);
    assert_eq!(GENERATED.entries, WRITTEN.entries);
}
