//! The tables `zelk_build` writes are the user's own source to the user's
//! lints: included directly (no macro around them, which would hide them
//! from clippy), large, of every key kind and with the keys hardest to
//! write, they pass `cargo clippy -- -D warnings` with the pedantic group
//! and `unused_qualifications` on, in modules with and without
//! `use zelk::Map` and through a renamed `zelk`. The lookups show that the
//! spelling keeps every key's value. The tables of every key kind are held
//! to the same lints where tests/generated.rs and tests/blob.rs read them
//! (`every_kind.rs`).

#![deny(warnings)]
#![warn(clippy::pedantic)]
#![deny(unused_qualifications)]

#[path = "../generated_keys.rs"]
#[allow(dead_code)]
mod keys;

/// The types imported, as most users write them.
mod imported {
    use zelk::{Map, OrderedMap, OrderedSet, Set};

    pub static STRINGS: Set<&str> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_strings_set.rs"));
    pub static ORDERED_STRINGS: OrderedSet<&str> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_strings_ordered_set.rs"
    ));
    pub static STRING_MAP: Map<&str, u32> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_strings_map.rs"));
    pub static ORDERED_STRING_MAP: OrderedMap<&str, u32> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_strings_ordered_map.rs"
    ));
    pub static BYTE_STRINGS: Set<&[u8]> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_byte_strings_set.rs"
    ));
    pub static CHARS: OrderedSet<char> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_chars_ordered_set.rs"
    ));
    pub static U64_MAP: Map<u64, u32> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_u64s_map.rs"));
    pub static I128S: Set<i128> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_i128s_set.rs"));
    pub static U128S: OrderedSet<u128> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_u128s_ordered_set.rs"
    ));
    pub static I32S: Set<i32> = include!(concat!(env!("OUT_DIR"), "/generated/lint_i32s_set.rs"));
    pub static U16S: Set<u16> = include!(concat!(env!("OUT_DIR"), "/generated/lint_u16s_set.rs"));
    pub static ARRAYS: Set<[u8; 3]> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_arrays_set.rs"));
    pub static BOOLS: OrderedSet<bool> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_bools_ordered_set.rs"
    ));
}

/// The types by their paths, with no `use`.
mod qualified {
    pub static STRINGS: zelk::Set<&str> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_strings_set.rs"));
    pub static CHARS: zelk::Set<char> =
        include!(concat!(env!("OUT_DIR"), "/generated/lint_chars_set.rs"));
    pub static U64S: zelk::OrderedSet<u64> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_u64s_ordered_set.rs"
    ));
    pub static ORDERED_U64_MAP: zelk::OrderedMap<u64, u32> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/lint_u64s_ordered_map.rs"
    ));
}

/// The tables of the fast hash, imported and by their paths.
mod fast {
    use zelk::fast::{Map, OrderedMap, OrderedSet, Set};

    pub static STRINGS: Set<&str> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/fast_lint_strings_set.rs"
    ));
    pub static ORDERED_STRING_MAP: OrderedMap<&str, u32> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/fast_lint_strings_ordered_map.rs"
    ));
    pub static BYTE_STRINGS: OrderedSet<&[u8]> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/fast_lint_byte_strings_ordered_set.rs"
    ));
    pub static U64_MAP: Map<u64, u32> =
        include!(concat!(env!("OUT_DIR"), "/generated/fast_lint_u64s_map.rs"));
}

/// A table of the fast hash by its path, with no `use`.
mod fast_qualified {
    pub static I128S: zelk::fast::Set<i128> = include!(concat!(
        env!("OUT_DIR"),
        "/generated/fast_lint_i128s_set.rs"
    ));
}

/// A dependency renamed in Cargo.toml comes in as `use zk as zelk;`: the
/// table's `zelk` is whatever that name is in scope.
mod renamed {
    use ::zelk as zk;

    pub mod inner {
        use super::zk as zelk;

        pub static STRINGS: zelk::Set<&str> =
            include!(concat!(env!("OUT_DIR"), "/generated/lint_strings_set.rs"));
        pub static ARRAYS: zelk::OrderedSet<[u8; 3]> = include!(concat!(
            env!("OUT_DIR"),
            "/generated/lint_arrays_ordered_set.rs"
        ));
    }
}

#[test]
fn every_key_reads_back() {
    let strings = keys::hostile_strings();
    for (i, key) in strings.iter().enumerate() {
        let key = key.as_str();
        let position = u32::try_from(i).unwrap();
        assert!(imported::STRINGS.contains(key), "{key:?}");
        assert!(imported::ORDERED_STRINGS.contains(key), "{key:?}");
        assert!(qualified::STRINGS.contains(key), "{key:?}");
        assert!(renamed::inner::STRINGS.contains(key), "{key:?}");
        assert_eq!(imported::STRING_MAP.get(key), Some(&position), "{key:?}");
        assert_eq!(
            imported::ORDERED_STRING_MAP.get(key),
            Some(&position),
            "{key:?}"
        );
    }
    let ordered: Vec<&str> = imported::ORDERED_STRINGS.iter().copied().collect();
    assert_eq!(
        ordered,
        strings.iter().map(String::as_str).collect::<Vec<_>>()
    );

    for key in keys::hostile_byte_strings() {
        assert!(imported::BYTE_STRINGS.contains(key.as_slice()), "{key:?}");
    }
    let chars = keys::hostile_chars();
    assert_eq!(imported::CHARS.iter().copied().collect::<Vec<_>>(), chars);
    assert!(chars.iter().all(|c| qualified::CHARS.contains(c)));
    for (i, key) in keys::large_u64s().into_iter().enumerate() {
        let position = u32::try_from(i).unwrap();
        assert_eq!(imported::U64_MAP.get(&key), Some(&position));
        assert_eq!(qualified::ORDERED_U64_MAP.get(&key), Some(&position));
        assert!(qualified::U64S.contains(&key));
    }
    assert!(keys::large_i128s()
        .iter()
        .all(|k| imported::I128S.contains(k)));
    assert_eq!(
        imported::U128S.iter().copied().collect::<Vec<_>>(),
        keys::large_u128s()
    );
    assert!(keys::large_i32s()
        .iter()
        .all(|k| imported::I32S.contains(k)));
    assert!(keys::large_u16s()
        .iter()
        .all(|k| imported::U16S.contains(k)));
    assert!(keys::large_arrays()
        .iter()
        .all(|k| imported::ARRAYS.contains(k)));
    assert_eq!(renamed::inner::ARRAYS.len(), keys::large_arrays().len());
    assert_eq!(
        imported::BOOLS.iter().copied().collect::<Vec<_>>(),
        keys::bools()
    );
}

#[test]
fn every_key_of_the_fast_tables_reads_back() {
    for (i, key) in keys::hostile_strings().iter().enumerate() {
        let key = key.as_str();
        assert!(fast::STRINGS.contains(key), "{key:?}");
        assert_eq!(
            fast::ORDERED_STRING_MAP.get(key),
            Some(&u32::try_from(i).unwrap()),
            "{key:?}"
        );
    }
    let bytes = keys::hostile_byte_strings();
    assert_eq!(
        fast::BYTE_STRINGS.iter().copied().collect::<Vec<_>>(),
        bytes.iter().map(Vec::as_slice).collect::<Vec<_>>()
    );
    for (i, key) in keys::large_u64s().into_iter().enumerate() {
        assert_eq!(fast::U64_MAP.get(&key), Some(&u32::try_from(i).unwrap()));
    }
    assert!(keys::large_i128s()
        .iter()
        .all(|k| fast_qualified::I128S.contains(k)));
}
