//! Tables made by the real macros, through this crate's re-exports: the
//! lookups find what was written, and every entry sits in the slot that the
//! hash contract gives it.

#![cfg(feature = "macros")]

use zelk::{
    displace, hash, zelk_map, zelk_ordered_map, zelk_ordered_set, zelk_set, Map, OrderedMap,
    OrderedSet, Set,
};

static MEDIA: Map<&'static str, &'static str> = zelk_map! {
    "png" => "image/png",
    "jpg" => "image/jpeg",
    "txt" => "text/plain",
    "html" => "text/html",
    "css" => "text/css",
    "js" => "text/javascript",
    "json" => "application/json",
    "wasm" => "application/wasm",
};

const ORDERED: OrderedMap<&'static str, u32> = zelk_ordered_map! {
    "zero" => 0, "one" => 1, "two" => 2, "three" => 3, "four" => 4, "five" => 5, "six" => 6,
};

static LETTERS: Set<char> = zelk_set! { 'a', 'é', '😀', '\n' };

static SMALL: OrderedSet<u16> = zelk_ordered_set! { 300u16, 1u16, 65535u16, 0u16 };

static BYTES: Map<&'static [u8], u8> = zelk_map! { b"ab" => 1, b"" => 2, b"\xff" => 3 };

static NOTHING: Map<&'static str, u8> = zelk_map! {};

// Lookups in constant expressions, in all four kinds, for text and
// byte-string keys.
const CONST_MAP: Map<&str, u8> =
    zelk_map! { "a" => 1, "bb" => 2, "a much longer key than the others" => 3 };
const CONST_ORDERED: OrderedMap<&[u8], u8> =
    zelk_ordered_map! { b"x" => 1, b"" => 2, b"\xff\xfe" => 3 };
const CONST_SET: Set<&[u8]> = zelk_set! { b"GIF8", b"%PDF" };
const CONST_ORDERED_SET: OrderedSet<&str> = zelk_ordered_set! { "fetch", "build" };
const FOUND: [Option<&u8>; 4] = [
    CONST_MAP.const_get("bb"),
    CONST_MAP.const_get("a much longer key than the others"),
    CONST_ORDERED.const_get(b""),
    CONST_ORDERED.const_get(b"\xff\xfe"),
];
const _: () =
    assert!(CONST_MAP.const_get("b").is_none() && CONST_ORDERED.const_get(b"y").is_none());
const _: () = assert!(CONST_SET.const_contains(b"%PDF") && !CONST_SET.const_contains(b"%PDG"));
const _: () =
    assert!(CONST_ORDERED_SET.const_contains("build") && !CONST_ORDERED_SET.const_contains("buil"));

/// Every entry's slot under the contract holds that entry.
fn laid_out<K: zelk::ZelkHash, V>(
    key: u64,
    disps: &[(u32, u32)],
    slot_of: impl Fn(usize) -> usize,
    entries: &[(K, V)],
) {
    for (i, (k, _)) in entries.iter().enumerate() {
        let w = hash(k, key);
        let (first, second) = disps[(w.selector % disps.len() as u32) as usize];
        let slot = (displace(w.factor, w.addend, first, second) % entries.len() as u32) as usize;
        assert_eq!(slot_of(slot), i);
    }
}

#[test]
fn macro_tables_look_up() {
    assert_eq!(MEDIA.get("json"), Some(&"application/json"));
    assert_eq!(MEDIA.len(), 8);
    for absent in ["", "PNG", "jp", "jpgg", "gif"] {
        assert_eq!(MEDIA.get(absent), None);
    }
    assert_eq!(
        ORDERED.values().copied().collect::<Vec<_>>(),
        [0, 1, 2, 3, 4, 5, 6]
    );
    for (i, k) in ORDERED.keys().enumerate() {
        assert_eq!(ORDERED.get_index_of(k), Some(i));
        assert_eq!(ORDERED[*k], i as u32);
    }
    assert!(LETTERS.contains(&'é') && LETTERS.contains(&'\n') && !LETTERS.contains(&'e'));
    assert_eq!(
        SMALL.iter().copied().collect::<Vec<_>>(),
        [300, 1, 65535, 0]
    );
    assert!(!SMALL.contains(&2));
    assert_eq!(
        (
            BYTES.get(&b""[..]),
            BYTES.get(&[0xff][..]),
            BYTES.get(&b"a"[..])
        ),
        (Some(&2), Some(&3), None)
    );
    assert!(NOTHING.is_empty() && NOTHING.get("").is_none());
    assert_eq!(FOUND, [Some(&2), Some(&3), Some(&2), Some(&3)]);
}

#[test]
fn macro_tables_follow_the_contract() {
    laid_out(MEDIA.key, MEDIA.disps, |s| s, MEDIA.entries);
    laid_out(
        ORDERED.key,
        ORDERED.disps,
        |s| ORDERED.idxs[s],
        ORDERED.entries,
    );
    laid_out(
        LETTERS.map.key,
        LETTERS.map.disps,
        |s| s,
        LETTERS.map.entries,
    );
    laid_out(
        SMALL.map.key,
        SMALL.map.disps,
        |s| SMALL.map.idxs[s],
        SMALL.map.entries,
    );
    laid_out(BYTES.key, BYTES.disps, |s| s, BYTES.entries);
    assert!(NOTHING.disps.is_empty() && NOTHING.entries.is_empty());
}
