//! `zelk::blob` over blobs that `zelk_build::blob` writes: every key and
//! value type found with its value, absent keys not; the refusals of `new`
//! with their kinds; and bytes changed anywhere in a blob never make a
//! lookup panic or find a value under another key.

use std::borrow::Borrow;
use std::fmt::Debug;

use zelk::blob::{
    ErrorKind, InsertionOrder, Key, Map, Order, OrderedMap, OrderedSet, Set, SlotOrder, Value,
};
use zelk_build::blob::{MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder};

/// The header fields' offsets, as the C++ writer names them.
mod at {
    use zelk_sys::table::blob_header as h;
    pub const MAGIC: usize = h::AT_MAGIC as usize;
    pub const VERSION: usize = h::AT_VERSION as usize;
    pub const KEY_KIND: usize = h::AT_KEY_KIND as usize;
    pub const VALUE_KIND: usize = h::AT_VALUE_KIND as usize;
    pub const POINTER_WIDTH: usize = h::AT_POINTER_WIDTH as usize;
    pub const HASH: usize = h::AT_HASH as usize;
    pub const ENTRIES: usize = h::AT_ENTRIES as usize;
    pub const HASH_KEY: usize = h::AT_HASH_KEY as usize;
    pub const BUCKETS: usize = h::AT_BUCKETS as usize;
    pub const RESERVED: usize = h::AT_RESERVED as usize;
}

include!(concat!(
    env!("CARGO_MANIFEST_DIR"),
    "/../tests/data/key_samples.rs"
));

fn leak(bytes: Vec<u8>) -> &'static [u8] {
    bytes.leak()
}

/// The entries of `map` are `expected`, in any order, and none of `absent`
/// is found: by every lookup and every iterator.
fn same_entries<K, V, B, O>(map: &Map<K, V, B, O>, expected: &[(K, V)], absent: &[K])
where
    K: Key + Debug + Borrow<K::Query>,
    V: Value + Debug,
    B: AsRef<[u8]>,
    O: Order,
    for<'a> K::Read<'a>: PartialEq<K>,
    for<'a> V::Read<'a>: PartialEq<V>,
{
    assert_eq!(map.len(), expected.len());
    assert_eq!(map.is_empty(), expected.is_empty());
    for (k, v) in expected {
        assert!(
            map.get(k.borrow()).is_some_and(|got| got == *v),
            "key {k:?}"
        );
        assert!(
            map.get_key_value(k.borrow())
                .is_some_and(|(key, value)| key == *k && value == *v),
            "key {k:?}"
        );
        assert!(map.contains_key(k.borrow()), "key {k:?}");
    }
    for k in absent {
        assert_eq!(map.get(k.borrow()), None, "absent key {k:?}");
    }
    assert_eq!(map.iter().len(), expected.len());
    assert_eq!(map.keys().len(), expected.len());
    let mut left: Vec<&(K, V)> = expected.iter().collect();
    for ((key, value), (k, v)) in map.iter().zip(map.keys().zip(map.values())) {
        assert!(
            <K::Read<'_> as PartialEq>::eq(&key, &k) && <V::Read<'_> as PartialEq>::eq(&value, &v),
            "keys() and values() follow iter()"
        );
        let at = left
            .iter()
            .position(|(ek, ev)| key == *ek && value == *ev)
            .expect("iterated once");
        left.swap_remove(at);
    }
    assert!(left.is_empty(), "{left:?} not iterated");
}

/// A map from builder keys and values to the runtime's, as a static, from
/// owned bytes and as an ordered map, checked entry by entry, with keys
/// that it must not hold.
fn check_map<BK, BV, K, V>(entries: Vec<(BK, BV)>, expected: &[(K, V)], absent: &[K])
where
    BK: zelk_build::Key + Clone,
    BV: zelk_build::blob::Value + Clone,
    K: Key + Debug + Borrow<K::Query>,
    V: Value + Debug,
    for<'a> K::Read<'a>: PartialEq<K>,
    for<'a> V::Read<'a>: PartialEq<V>,
{
    let builder: MapBuilder<BK, BV> = entries.iter().cloned().collect();
    let bytes = builder.build().unwrap().into_bytes();
    let in_place = Map::<K, V>::new(leak(bytes.clone()));
    assert_eq!(in_place.check(), Ok(()));
    same_entries(&in_place, expected, absent);
    let owned = Map::<K, V, Vec<u8>>::from_bytes(bytes).expect("from_bytes");
    same_entries(&owned, expected, absent);
    assert_eq!(in_place, owned);

    let ordered: OrderedMapBuilder<BK, BV> = entries.into_iter().collect();
    let ordered =
        OrderedMap::<K, V, Vec<u8>>::from_bytes(ordered.build().unwrap().into_bytes()).unwrap();
    same_entries(&ordered, expected, absent);
    for (i, ((key, value), (k, v))) in ordered.iter().zip(expected).enumerate() {
        assert!(key == *k && value == *v, "entry {i} in the order of adding");
        assert_eq!(ordered.get_index_of(k.borrow()), Some(i));
        assert_eq!(ordered.get_index(i), Some((key, value)));
    }
    assert_eq!(ordered.get_index(expected.len()), None);
    assert_eq!(ordered.first(), ordered.get_index(0));
    assert_eq!(
        ordered.last(),
        expected
            .len()
            .checked_sub(1)
            .and_then(|i| ordered.get_index(i))
    );
}

/// A set from builder keys, as a static, from owned bytes and as an
/// ordered set.
fn check_set<K>(keys: Vec<K>, absent: &[K])
where
    K: Key + Debug + zelk_build::Key + Clone + Borrow<K::Query>,
    for<'a> K::Read<'a>: PartialEq<K>,
{
    let builder: SetBuilder<K> = keys.iter().cloned().collect();
    let bytes = builder.build().unwrap().into_bytes();
    let in_place = Set::<K>::new(leak(bytes.clone()));
    let owned = Set::<K, Vec<u8>>::from_bytes(bytes).expect("from_bytes");
    assert_eq!(in_place.check(), Ok(()));
    assert_eq!(in_place, owned);
    let ordered: OrderedSetBuilder<K> = keys.iter().cloned().collect();
    let ordered = OrderedSet::<K>::new(leak(ordered.build().unwrap().into_bytes()));
    assert_eq!(ordered.check(), Ok(()));
    for (i, (key, k)) in ordered.iter().zip(&keys).enumerate() {
        assert!(key == *k, "key {i} in the order of adding");
        assert_eq!(ordered.get_index_of(k.borrow()), Some(i));
    }
    assert_eq!(ordered.iter().len(), keys.len());
    assert!(in_place.is_subset(&ordered) && ordered.is_subset(&owned));
    assert_eq!(in_place.is_disjoint(&owned), keys.is_empty());

    for k in &keys {
        assert!(in_place.contains(k.borrow()), "key {k:?}");
        assert!(
            owned.get(k.borrow()).is_some_and(|got| got == *k),
            "key {k:?}"
        );
    }
    for k in absent {
        assert!(!in_place.contains(k.borrow()), "absent key {k:?}");
        assert!(!ordered.contains(k.borrow()), "absent key {k:?}");
    }
    assert_eq!(in_place.len(), keys.len());
    let iterated: Vec<K::Read<'_>> = in_place.iter().collect();
    assert_eq!(iterated.len(), keys.len());
    assert!(iterated.iter().all(|k| keys.iter().any(|key| k == key)));
}

#[test]
fn every_key_type() {
    check_set(vec!["", "a", "naïve 😀", "\0"], &["b", "A"]);
    check_set(vec![&b""[..], b"\xff\x00", b"%PDF"], &[&b"%PD"[..]]);
    check_set(vec![*b"abc", [0, 0, 0], [255; 3]], &[*b"abd"]);
    check_set(Vec::<[u8; 0]>::new(), &[[]]);
    check_set(vec!['a', '\u{10ffff}', '\0'], &['b']);
    check_set(vec![true], &[false]);
    // Every integer kind: for each small n, n and the extremes held and
    // n's neighbours absent (so an unsigned kind's MIN, 0, is held only
    // with n = 0); for a signed kind also -n - 1 held and -n - 2 absent.
    macro_rules! integers {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            let small: [$t; 9] = [0, 1, 2, 3, 4, 5, 6, 7, 8];
            // None for an unsigned kind.
            let negated_less_one = |v: $t| v.checked_neg().and_then(|v| v.checked_sub(1));
            for n in 0..8 {
                let mut absent = vec![small[n + 1]];
                absent.extend(n.checked_sub(1).map(|below| small[below]));
                absent.extend(negated_less_one(small[n + 1]));
                let mut keys: Vec<$t> = Vec::new();
                let held = [small[n], <$t>::MIN, <$t>::MAX].into_iter();
                for key in held.chain(negated_less_one(small[n])) {
                    if !keys.contains(&key) && !absent.contains(&key) {
                        keys.push(key);
                    }
                }
                check_set(keys, &absent);
            }
        )*};
    }
    zelk_sys::with_integer_kinds!(integers);
    macro_rules! rows {
        ($($kind:ident: $t:ty = [$($key:expr),* $(,)?], absent [$($absent:expr),* $(,)?];)*) => {$(
            // The harness shows this with a failure, which names no kind
            // itself; the expected type makes byte strings of any length
            // slices.
            eprintln!("the samples of {}", stringify!($kind));
            let keys: Vec<$t> = vec![$($key),*];
            check_set(keys, &[$($absent),*]);
        )*};
    }
    with_key_samples!(rows);
    let many: Vec<u64> = (0..5000).map(|i| i * 7919).collect();
    check_set(many, &[1, 2, 3]);
}

#[test]
fn every_value_type() {
    check_map(
        vec![("a", "alpha"), ("b", ""), ("c", "naïve")],
        &[("a", "alpha"), ("b", ""), ("c", "naïve")],
        &["d"],
    );
    check_map(vec![(1u8, String::from("one"))], &[(1u8, "one")], &[2]);
    check_map(
        vec![("x", &b"\x00\xff"[..]), ("y", b"")],
        &[("x", &b"\x00\xff"[..]), ("y", b"")],
        &["z"],
    );
    check_map(vec![('x', vec![1u8, 2])], &[('x', &[1u8, 2][..])], &['y']);
    check_map(
        vec![(0u32, 'é'), (1, '\0')],
        &[(0u32, 'é'), (1, '\0')],
        &[2],
    );
    check_map(
        vec![(0u32, true), (1, false)],
        &[(0u32, true), (1, false)],
        &[2],
    );
    // Every integer kind's extremes.
    macro_rules! integers {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            let extremes = [(0u32, <$t>::MIN), (1, <$t>::MAX)];
            check_map(extremes.to_vec(), &extremes, &[2]);
        )*};
    }
    zelk_sys::with_integer_kinds!(integers);
    // Every kind's samples, as keys and as values: each key to the key at
    // the other end of its row.
    macro_rules! rows {
        ($($kind:ident: $t:ty = [$($key:expr),* $(,)?], absent [$($absent:expr),* $(,)?];)*) => {$(
            eprintln!("the samples of {}", stringify!($kind));
            let keys: &[$t] = &[$($key),*];
            let entries: Vec<($t, $t)> =
                keys.iter().copied().zip(keys.iter().rev().copied()).collect();
            check_map(entries.clone(), &entries, &[$($absent),*]);
        )*};
    }
    with_key_samples!(rows);
    check_map::<&str, u32, &str, u32>(Vec::new(), &[], &["a"]);
}

fn blob_of_u32_map() -> Vec<u8> {
    let map: MapBuilder<u32, u32> = (0..100).map(|i| (i, i * 2)).collect();
    map.build().unwrap().into_bytes()
}

/// Each refusal, by what is wrong with the bytes.
#[test]
fn new_refuses_what_is_not_a_table_of_its_type() {
    let good = blob_of_u32_map();
    let edit = |at: usize, byte: u8| {
        let mut bytes = good.clone();
        bytes[at] = byte;
        leak(bytes)
    };
    let mut longer = good.clone();
    longer.push(0);
    let set: SetBuilder<u32> = (0..3).collect();
    let set = leak(set.build().unwrap().into_bytes());
    let cases: [(&str, &'static [u8], ErrorKind); 13] = [
        ("empty", &[], ErrorKind::Truncated),
        (
            "a prefix of the magic",
            &good[..5].to_vec().leak()[..],
            ErrorKind::Truncated,
        ),
        (
            "cut in the header",
            leak(good[..30].to_vec()),
            ErrorKind::Truncated,
        ),
        (
            "cut in the entries",
            leak(good[..good.len() - 1].to_vec()),
            ErrorKind::Truncated,
        ),
        ("a byte more", leak(longer), ErrorKind::TrailingBytes),
        ("another file", b"GIF89a", ErrorKind::Magic),
        ("another magic", edit(at::MAGIC + 3, b'X'), ErrorKind::Magic),
        ("another version", edit(at::VERSION, 0), ErrorKind::Version),
        ("a set's blob", set, ErrorKind::Shape),
        ("u64 keys", edit(at::KEY_KIND, 12), ErrorKind::KeyKind),
        ("i32 values", edit(at::VALUE_KIND, 5), ErrorKind::ValueKind),
        (
            "a hash this zelk does not compute",
            edit(at::HASH, 2),
            ErrorKind::Hash,
        ),
        (
            "a reserved byte",
            edit(at::RESERVED, 1),
            ErrorKind::Malformed,
        ),
    ];
    for (what, bytes, kind) in cases {
        let error = Map::<u32, u32>::try_new(bytes).expect_err(what);
        assert_eq!(error.kind(), kind, "{what}: {error}");
        assert!(
            error.message().starts_with("zelk::blob: "),
            "{what}: {error}"
        );
    }
    assert!(Map::<u32, u32>::try_new(leak(good.clone())).is_ok());
    assert_eq!(
        Map::<u64, u32>::try_new(leak(good.clone()))
            .unwrap_err()
            .message(),
        "zelk::blob: the blob's keys are `u32`, not of the static's key type"
    );
    assert_eq!(
        Map::<u32, &str>::try_new(leak(good)).unwrap_err().message(),
        "zelk::blob: the blob's values are `u32`, not of the static's value type"
    );
    assert_eq!(
        Set::<u32>::try_new(leak(blob_of_u32_map()))
            .unwrap_err()
            .message(),
        "zelk::blob: the blob is a map's, not a set's"
    );

    // Arrays of another length, and byte strings, are other key types.
    let arrays: SetBuilder<[u8; 2]> = [*b"ab"].into_iter().collect();
    let arrays = leak(arrays.build().unwrap().into_bytes());
    assert_eq!(
        Set::<[u8; 3]>::try_new(arrays).unwrap_err().kind(),
        ErrorKind::KeyKind
    );
    assert_eq!(
        Set::<&[u8]>::try_new(arrays).unwrap_err().kind(),
        ErrorKind::KeyKind
    );
    assert!(Set::<[u8; 2]>::try_new(arrays).is_ok());
    assert_eq!(
        Set::<[u8; 13]>::try_new(arrays).unwrap_err().to_string(),
        "zelk::blob: the blob's keys are `[u8; 2]`, not the static's `[u8; 13]`"
    );
}

/// A machine-word key or value records the width it needs; a target whose
/// pointers are narrower refuses it (here the field is raised past 64).
#[test]
fn machine_words_record_the_width_they_need() {
    let wide: SetBuilder<usize> = [1usize << 40].into_iter().collect();
    let wide = wide.build().unwrap().into_bytes();
    assert_eq!(wide[at::POINTER_WIDTH], 64);
    let narrow: SetBuilder<usize> = [70_000usize].into_iter().collect();
    assert_eq!(narrow.build().unwrap().as_bytes()[at::POINTER_WIDTH], 32);
    let small: MapBuilder<u8, isize> = [(0u8, -5isize)].into_iter().collect();
    assert_eq!(small.build().unwrap().as_bytes()[at::POINTER_WIDTH], 0);
    let mut bad = wide.clone();
    bad[at::POINTER_WIDTH] = 16;
    assert_eq!(
        Set::<usize>::try_new(leak(bad)).unwrap_err().kind(),
        ErrorKind::Malformed
    );
}

/// Every byte of a small blob changed to several values, for the map in
/// slot order and the ordered one: whatever `try_new` accepts, no lookup or
/// iteration panics, and each value found is one that iteration gives under
/// that key; whatever `from_bytes` accepts answers every stored key
/// exactly, and iterates each entry once.
fn mutate<O: Order>(good: &[u8]) -> (usize, usize) {
    let queries = ["alpha", "beta", "gamma", "delta", "", "one"];
    let (mut accepted, mut checked) = (0, 0);
    for at in 0..good.len() {
        for byte in [0u8, 1, 2, 0x7f, 0x80, 0xff, good[at] ^ 1] {
            let mut bytes = good.to_vec();
            bytes[at] = byte;
            if let Ok(map) = Map::<&str, &str, Vec<u8>, O>::from_bytes(bytes.clone()) {
                checked += 1;
                let entries: Vec<(&str, &str)> = map.iter().collect();
                assert_eq!(entries.len(), map.len(), "byte {at} = {byte}");
                for (i, (k, v)) in entries.iter().enumerate() {
                    assert_eq!(map.get(k), Some(*v), "byte {at} = {byte}");
                    assert!(!entries[..i].iter().any(|(e, _)| e == k), "{k} twice");
                }
            }
            let Ok(map) = Map::<&str, &str, &'static [u8], O>::try_new(leak(bytes)) else {
                continue;
            };
            accepted += 1;
            let entries: Vec<(&str, &str)> = map.iter().collect();
            for q in queries {
                if let Some(v) = map.get(q) {
                    assert!(
                        entries.contains(&(q, v)),
                        "{q} => {v} at byte {at} = {byte}"
                    );
                }
            }
        }
    }
    (accepted, checked)
}

#[test]
fn changed_bytes_never_panic_nor_find_another_keys_value() {
    let entries = [("alpha", "one"), ("beta", "two"), ("gamma", "three")];
    let map: MapBuilder<&str, &str> = entries.into_iter().collect();
    let ordered: OrderedMapBuilder<&str, &str> = entries.into_iter().collect();
    let map = map.build().unwrap().into_bytes();
    let ordered = ordered.build().unwrap().into_bytes();
    for (shape, good, (accepted, checked)) in [
        ("map", &map, mutate::<SlotOrder>(&map)),
        ("ordered map", &ordered, mutate::<InsertionOrder>(&ordered)),
    ] {
        assert!(
            accepted > good.len(),
            "{shape}: the entries' bytes are read, not refused"
        );
        // Some changes leave every entry at its slot (a displacement of an
        // empty bucket, a record's offset into bytes of the same text), so
        // from_bytes accepts them; most it refuses.
        assert!(
            checked > 0 && checked < accepted,
            "{shape}: {checked} of {accepted}"
        );
    }
}

/// `from_bytes` and `check` refuse a blob whose entries were changed, with
/// the reason; `new` accepts such bytes (it reads the header only), and
/// `check` then finds them.
#[test]
fn from_bytes_refuses_damaged_entries_with_their_reason() {
    let map: MapBuilder<&str, &str> = [("alpha", "one"), ("beta", "two"), ("gamma", "three")]
        .into_iter()
        .collect();
    let good = map.build().unwrap().into_bytes();
    let key_area = good.len() - "onetwothree".len() - "alphabetagamma".len();
    let mut changed_key = good.clone();
    changed_key[key_area] = b'A'; // "alpha" becomes "Alpha", at alpha's slot
    let mut not_utf8 = good.clone();
    *not_utf8.last_mut().unwrap() = 0xff;
    let mut span_outside = good.clone();
    // The records follow one bucket's displacements.
    let records = zelk_sys::table::BLOB_HEADER_SIZE as usize + 8;
    span_outside[records + 4] = 200; // the first record's key length
    let mut index_swapped = {
        let ordered: OrderedMapBuilder<&str, &str> =
            [("alpha", "one"), ("beta", "two")].into_iter().collect();
        ordered.build().unwrap().into_bytes()
    };
    index_swapped.swap(records, records + 4);
    let cases: [(&str, Vec<u8>, ErrorKind); 4] = [
        ("a key's byte changed", changed_key, ErrorKind::Misplaced),
        ("a value that is not UTF-8", not_utf8, ErrorKind::Entry),
        ("a span outside its area", span_outside, ErrorKind::Entry),
        (
            "two slots' entries swapped",
            index_swapped.clone(),
            ErrorKind::Misplaced,
        ),
    ];
    for (what, bytes, kind) in cases {
        let error = if what.contains("slots") {
            let map = zelk::blob::OrderedMap::<&str, &str>::new(leak(bytes.clone()));
            assert_eq!(map.check().map_err(|e| e.kind()), Err(kind), "{what}");
            zelk::blob::OrderedMap::<&str, &str, Vec<u8>>::from_bytes(bytes).unwrap_err()
        } else {
            let map = Map::<&str, &str>::new(leak(bytes.clone()));
            assert_eq!(map.check().map_err(|e| e.kind()), Err(kind), "{what}");
            Map::<&str, &str, Vec<u8>>::from_bytes(bytes).unwrap_err()
        };
        assert_eq!(error.kind(), kind, "{what}: {error}");
        assert!(
            error.message().starts_with("zelk::blob: a damaged "),
            "{what}: {error}"
        );
    }
    let truncated = Map::<&str, &str, &[u8]>::from_bytes(&good[..good.len() - 1]).unwrap_err();
    assert_eq!(truncated.kind(), ErrorKind::Truncated);
}

/// A header that claims more entries than its bytes hold is refused by
/// both constructors, even for records of no bytes.
#[test]
fn a_header_cannot_claim_more_entries_than_its_bytes_hold() {
    let one: SetBuilder<[u8; 0]> = [[]].into_iter().collect();
    let mut claim = one.build().unwrap().into_bytes();
    claim[at::ENTRIES..at::ENTRIES + 4].copy_from_slice(&u32::MAX.to_le_bytes());
    assert_eq!(
        Set::<[u8; 0]>::try_new(leak(claim.clone()))
            .unwrap_err()
            .kind(),
        ErrorKind::Malformed
    );
    assert_eq!(
        Set::<[u8; 0], Vec<u8>>::from_bytes(claim.clone())
            .unwrap_err()
            .kind(),
        ErrorKind::Malformed
    );
    // With the bucket count to match, the displacements are missing.
    claim[at::BUCKETS..at::BUCKETS + 4].copy_from_slice(&u32::MAX.div_ceil(5).to_le_bytes());
    assert_eq!(
        Set::<[u8; 0]>::try_new(leak(claim)).unwrap_err().kind(),
        ErrorKind::Truncated
    );
}

/// The bytes of the compile-fail case `blob_other_kind` are the blob of an
/// empty `u32` to `u32` map, which compiles as that type and is refused as
/// another only for its kinds.
const EMPTY_U32_MAP: &[u8] = b"\x89ZLK\r\n\x1a\n\x02\x00\x00\x0b\x0b\x00\x00\x00\
    \0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";
static EMPTY: Map<u32, u32> = Map::new(EMPTY_U32_MAP);

#[test]
fn the_compile_fail_blob_is_an_empty_map_of_its_type() {
    assert!(EMPTY.is_empty());
    assert_eq!(EMPTY.get(&7), None);
    let written = MapBuilder::<u32, u32>::new().build().unwrap();
    // All but the hash key, which the search picks.
    assert_eq!(
        &written.as_bytes()[..at::HASH_KEY],
        &EMPTY_U32_MAP[..at::HASH_KEY]
    );
    assert_eq!(
        &written.as_bytes()[at::BUCKETS..],
        &EMPTY_U32_MAP[at::BUCKETS..]
    );
    assert_eq!(
        Map::<&str, u32>::try_new(EMPTY_U32_MAP).unwrap_err().kind(),
        ErrorKind::KeyKind
    );
}
