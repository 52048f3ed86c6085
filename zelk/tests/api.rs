//! The parts of the interface that the shared suite does not reach: tables
//! in `static` and `const` items, the lookup forms users write for each key
//! type, `Index` on a missing key, set relations, and tables whose public
//! fields disagree with each other.

mod common;

use zelk::{Map, OrderedMap, OrderedSet, Set};

// The layout of the keys "a" and "b" found by the generator (the vectors file).
const AB_KEY: u64 = 12913932095322966823;

static STATIC_MAP: Map<&'static str, u32> = Map {
    key: AB_KEY,
    disps: &[(0, 0)],
    entries: &[("b", 2), ("a", 1)],
};
const CONST_MAP: Map<&'static str, u32> = Map {
    key: AB_KEY,
    disps: &[(0, 0)],
    entries: &[("b", 2), ("a", 1)],
};
static STATIC_ORDERED: OrderedMap<&'static str, u32> = OrderedMap {
    key: AB_KEY,
    disps: &[(0, 0)],
    idxs: &[1, 0],
    entries: &[("a", 1), ("b", 2)],
};
const CONST_ORDERED: OrderedMap<&'static str, u32> = OrderedMap {
    key: AB_KEY,
    disps: &[(0, 0)],
    idxs: &[1, 0],
    entries: &[("a", 1), ("b", 2)],
};
static STATIC_SET: Set<&'static str> = Set {
    map: Map {
        key: AB_KEY,
        disps: &[(0, 0)],
        entries: &[("b", ()), ("a", ())],
    },
};
const CONST_ORDERED_SET: OrderedSet<&'static str> = OrderedSet {
    map: OrderedMap {
        key: AB_KEY,
        disps: &[(0, 0)],
        idxs: &[1, 0],
        entries: &[("a", ()), ("b", ())],
    },
};
// Sizes and emptiness are usable in constant expressions.
const _: () =
    assert!(CONST_MAP.len() == 2 && !CONST_ORDERED.is_empty() && CONST_ORDERED_SET.len() == 2);

#[test]
fn static_and_const_items() {
    assert_eq!(
        (
            STATIC_MAP.get("a"),
            STATIC_MAP.get("b"),
            STATIC_MAP.get("c")
        ),
        (Some(&1), Some(&2), None)
    );
    assert_eq!(
        (CONST_MAP.get("a"), CONST_MAP.get("b")),
        (Some(&1), Some(&2))
    );
    assert_eq!(STATIC_ORDERED.get_index_of("b"), Some(1));
    assert_eq!(CONST_ORDERED.get("a"), Some(&1));
    assert!(STATIC_SET.contains("a") && !STATIC_SET.contains("ab"));
    assert_eq!(CONST_ORDERED_SET.get_index(0), Some(&"a"));
    // Results borrow the static data, not the table value, so they outlive a
    // temporary copy of a `const` table.
    let v: &'static u32 = CONST_MAP.get("b").unwrap();
    let k: &'static &str = CONST_ORDERED_SET.get_key("b").unwrap();
    assert_eq!((*v, *k), (2, "b"));
}

/// The forms in which users look keys up compile and find the key.
#[test]
fn lookup_forms_of_each_key_type() {
    let text: &'static str = "a";
    let owned = String::from("a");
    assert_eq!(STATIC_MAP.get(text), Some(&1));
    assert_eq!(STATIC_MAP.get(&text), Some(&1));
    assert_eq!(STATIC_MAP.get(owned.as_str()), Some(&1));
    assert_eq!(STATIC_MAP[&*owned], 1);

    // Byte-string literal keys: the table holds `&'static [u8]`, looked up
    // with a `&[u8]` (a `&[u8; N]` must be sliced first, as for std maps).
    static BYTES: Map<&'static [u8], u32> = Map {
        key: AB_KEY,
        disps: &[(0, 0)],
        entries: &[(b"b", 2), (b"a", 1)],
    };
    let buf: Vec<u8> = b"b".to_vec();
    assert_eq!(BYTES.get(&b"a"[..]), Some(&1));
    assert_eq!(BYTES.get(b"a".as_slice()), Some(&1));
    assert_eq!(BYTES.get(&buf[..]), Some(&2));

    // Dereferenced byte strings and byte arrays: `[u8; N]` keys, looked up
    // with an array or a slice.
    static ARRAYS: Map<[u8; 1], u32> = Map {
        key: AB_KEY,
        disps: &[(0, 0)],
        entries: &[(*b"b", 2), ([97], 1)],
    };
    assert_eq!(ARRAYS.get(b"a"), Some(&1));
    assert_eq!(ARRAYS.get(&[98u8]), Some(&2));
    assert_eq!(ARRAYS.get(&b"a"[..]), Some(&1));
    assert_eq!(ARRAYS.get(&buf[..]), Some(&2));

    static CHARS: Map<char, u8> = Map {
        key: 3,
        disps: &[(0, 0)],
        entries: &[('é', 1)],
    };
    assert_eq!(CHARS.get(&'é'), Some(&1));
    static WORDS: Set<usize> = Set {
        map: Map {
            key: 3,
            disps: &[(0, 0)],
            entries: &[(usize::MAX, ())],
        },
    };
    assert!(WORDS.contains(&usize::MAX));
}

#[test]
#[should_panic(expected = "zelk::Map: key not found")]
fn map_index_panics_on_missing_key() {
    let _ = STATIC_MAP["c"];
}

#[test]
#[should_panic(expected = "zelk::OrderedMap: key not found")]
fn ordered_map_index_panics_on_missing_key() {
    let _ = CONST_ORDERED["c"];
}

macro_rules! set_relations {
    ($name:ident, $set:ident, $build:expr) => {
        #[test]
        fn $name() {
            let build: fn(&[&'static str]) -> $set<&'static str> = $build;
            let empty = build(&[]);
            let ab = build(&["a", "b"]);
            let abc = build(&["a", "b", "c"]);
            let cd = build(&["c", "d"]);
            let ba = build(&["b", "a"]);
            assert!(ab.is_subset(&abc) && !abc.is_subset(&ab));
            assert!(abc.is_superset(&ab) && !ab.is_superset(&abc));
            assert!(ab.is_subset(&ba) && ab.is_superset(&ba), "equal sets");
            assert!(ab.is_disjoint(&cd) && cd.is_disjoint(&ab));
            assert!(!abc.is_disjoint(&cd) && !cd.is_disjoint(&abc));
            assert!(empty.is_subset(&ab) && empty.is_disjoint(&ab) && ab.is_superset(&empty));
            assert!(!ab.is_subset(&empty) && !ab.is_subset(&cd));
        }
    };
}

set_relations!(set_relations, Set, |keys| {
    let l = common::layout(keys);
    Set {
        map: Map {
            key: l.key,
            disps: common::leak(l.disps),
            entries: common::leak(l.map.iter().map(|&i| (keys[i], ())).collect()),
        },
    }
});

set_relations!(ordered_set_relations, OrderedSet, |keys| {
    let l = common::layout(keys);
    OrderedSet {
        map: OrderedMap {
            key: l.key,
            disps: common::leak(l.disps),
            idxs: common::leak(l.map),
            entries: common::leak(keys.iter().map(|&k| (k, ())).collect()),
        },
    }
});

/// The fields are public, so a hand-made table can disagree with itself;
/// lookups then find nothing instead of dividing by zero or indexing out of
/// bounds.
#[test]
fn inconsistent_tables_find_nothing() {
    let no_buckets: Map<&'static str, u32> = Map {
        key: AB_KEY,
        disps: &[],
        entries: &[("a", 1)],
    };
    assert_eq!(no_buckets.get("a"), None);
    let no_slots: Map<&'static str, u32> = Map {
        key: AB_KEY,
        disps: &[(0, 0)],
        entries: &[],
    };
    assert_eq!(no_slots.get("a"), None);
    let short_idxs: OrderedMap<&'static str, u32> = OrderedMap {
        key: AB_KEY,
        disps: &[(0, 0)],
        idxs: &[1],
        entries: &[("a", 1), ("b", 2)],
    };
    assert_eq!(short_idxs.get("a"), None);
    assert_eq!(short_idxs.get("b"), Some(&2));
    let wild_idx: OrderedMap<&'static str, u32> = OrderedMap {
        key: AB_KEY,
        disps: &[(0, 0)],
        idxs: &[7, 0],
        entries: &[("a", 1), ("b", 2)],
    };
    assert_eq!(wild_idx.get("b"), None);
    assert_eq!(wild_idx.get("a"), Some(&1));
}

#[test]
fn tables_are_copy_and_iterators_clone() {
    let copy = STATIC_MAP;
    assert_eq!(copy.get("a"), STATIC_MAP.get("a"));
    let mut it = STATIC_ORDERED.iter();
    let again = it.clone();
    assert_eq!(it.next(), Some((&"a", &1)));
    assert_eq!(again.len(), 2);
    assert_eq!(STATIC_ORDERED.iter().last(), Some((&"b", &2)));
    assert_eq!(STATIC_ORDERED.iter().nth(1), Some((&"b", &2)));
    assert_eq!(STATIC_ORDERED.keys().count(), 2);
    assert_eq!(format!("{:?}", STATIC_ORDERED.keys()), r#"["a", "b"]"#);
    let mut n = 0;
    for (_, v) in &STATIC_MAP {
        n += v;
    }
    for k in &CONST_ORDERED_SET {
        assert!(STATIC_SET.contains(k));
    }
    assert_eq!(n, 3);
}
