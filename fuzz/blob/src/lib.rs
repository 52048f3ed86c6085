//! libFuzzer target of `zelk::blob`: the input's first byte picks a table
//! type (the four shapes), the rest are the bytes handed to its `try_new`
//! (what `new` checks) and, when accepted, to every lookup and to
//! iteration, and to its `from_bytes` (every entry checked). A panic (the
//! profile aborts on one, with overflow checks on) is a crash. Each value
//! found must be one that iteration gives under that key: bytes changed
//! inside a blob may hide an entry, never answer with another key's value.
//! Bytes that `from_bytes` accepts hide nothing: every entry is iterated
//! once and found with its value, at its position for the ordered shapes.
//! The seeds in fuzz/corpus/blob are written by zelk's test `blob_seeds`.
//! Built by fuzz/blob/build, linked with clang's libFuzzer.

use std::fmt::Debug;

use zelk::blob::{InsertionOrder, Key, Map, Order, Set, SlotOrder, Value};

/// Keys to look up besides the stored ones: whatever the input's tail
/// reads as.
trait Probe: Key + Debug {
    fn probes(tail: &'static [u8]) -> Vec<Self>;
    fn query(&self) -> &Self::Query;
}

impl Probe for &'static str {
    fn probes(tail: &'static [u8]) -> Vec<Self> {
        tail.split(|b| b.is_ascii_control())
            .filter_map(|w| std::str::from_utf8(w).ok())
            .take(8)
            .collect()
    }
    fn query(&self) -> &str {
        self
    }
}

impl Probe for &'static [u8] {
    fn probes(tail: &'static [u8]) -> Vec<Self> {
        tail.chunks(5).take(8).collect()
    }
    fn query(&self) -> &[u8] {
        self
    }
}

impl Probe for [u8; 3] {
    fn probes(tail: &'static [u8]) -> Vec<Self> {
        tail.chunks_exact(3)
            .take(8)
            .map(|c| [c[0], c[1], c[2]])
            .collect()
    }
    fn query(&self) -> &[u8] {
        self
    }
}

macro_rules! fixed_probes {
    ($($t:ty => |$c:ident| $e:expr),* $(,)?) => {$(
        impl Probe for $t {
            fn probes(tail: &'static [u8]) -> Vec<Self> {
                tail.chunks(size_of::<$t>()).take(8).filter_map(|$c| $e).collect()
            }
            fn query(&self) -> &Self {
                self
            }
        }
    )*};
}

fixed_probes! {
    u64 => |c| Some(u64::from_le_bytes(c.try_into().ok()?)),
    u8 => |c| c.first().copied(),
    i128 => |c| Some(i128::from_le_bytes(c.try_into().ok()?)),
    char => |c| char::from_u32(u32::from_le_bytes(c.try_into().ok()?)),
    bool => |c| c.first().map(|b| b & 1 == 1),
    usize => |c| Some(usize::from_le_bytes(c.try_into().ok()?)),
}

/// A blob that `from_bytes` accepts: each entry iterated once and found
/// with its value.
fn checked<K: Key, V: Value, O: Order>(bytes: &[u8]) {
    let Ok(map) = Map::<K, V, &[u8], O>::from_bytes(bytes) else {
        return;
    };
    assert!(map.check().is_ok());
    let entries: Vec<_> = map.iter().collect();
    assert_eq!(entries.len(), map.len());
    assert_eq!(map.iter().len(), map.len());
    for (i, (k, v)) in entries.iter().enumerate() {
        assert!(!entries[..i].iter().any(|(e, _)| e == k), "{k:?} twice");
        assert_eq!(map.get(<K as Key>::query(k)), Some(*v), "{k:?}");
    }
}

/// An ordered blob that `from_bytes` accepts: each entry at its position.
fn checked_positions<K: Key, V: Value>(bytes: &[u8]) {
    let Ok(map) = Map::<K, V, &[u8], InsertionOrder>::from_bytes(bytes) else {
        return;
    };
    for (i, (k, v)) in map.iter().enumerate() {
        assert_eq!(map.get_index_of(<K as Key>::query(&k)), Some(i));
        assert_eq!(map.get_index(i), Some((k, v)));
    }
}

fn map<K, V, O: Order>(bytes: &'static [u8], tail: &'static [u8])
where
    K: Probe,
    K::Query: PartialEq,
    V: Value,
{
    checked::<K, V, O>(bytes);
    if O::INDEXED {
        checked_positions::<K, V>(bytes);
    }
    let Ok(map) = Map::<K, V, &'static [u8], O>::try_new(bytes) else {
        return;
    };
    let entries: Vec<_> = map.iter().collect();
    assert!(entries.len() <= map.len());
    assert_eq!(map.is_empty(), map.len() == 0);
    let probes = K::probes(tail);
    let queries = entries
        .iter()
        .map(|(k, _)| <K as Key>::query(k))
        .chain(probes.iter().map(Probe::query));
    for q in queries {
        if let Some(v) = map.get(q) {
            assert!(
                entries
                    .iter()
                    .any(|(k, ev)| <K as Key>::query(k) == q && *ev == v),
                "{v:?} is not an entry's value under its key"
            );
        }
        assert_eq!(map.contains_key(q), map.get(q).is_some());
    }
}

fn set<K, O: Order>(bytes: &'static [u8], tail: &'static [u8])
where
    K: Probe,
    K::Query: PartialEq,
{
    checked::<K, (), O>(bytes);
    if O::INDEXED {
        checked_positions::<K, ()>(bytes);
    }
    let Ok(set) = Set::<K, &'static [u8], O>::try_new(bytes) else {
        return;
    };
    let keys: Vec<_> = set.iter().collect();
    assert!(keys.len() <= set.len());
    let probes = K::probes(tail);
    let queries = keys
        .iter()
        .map(<K as Key>::query)
        .chain(probes.iter().map(Probe::query));
    for q in queries {
        if set.contains(q) {
            assert!(
                keys.iter().any(|k| <K as Key>::query(k) == q),
                "a key that is not iterated"
            );
        }
    }
}

/// # Safety
/// libFuzzer hands `size` readable bytes at `data`, for the call.
#[no_mangle]
pub unsafe extern "C" fn LLVMFuzzerTestOneInput(data: *const u8, size: usize) -> i32 {
    if size == 0 {
        return 0;
    }
    // SAFETY: the bytes stay valid for the call, and no table made of them
    // outlives it: the `'static` that `try_new` asks for is the call's.
    let input: &'static [u8] = unsafe { std::slice::from_raw_parts(data, size) };
    let (pick, bytes) = (input[0], &input[1..]);
    // Lookups also probe with keys made of the blob's last bytes.
    let tail = &bytes[bytes.len().saturating_sub(24)..];
    match pick % 16 {
        0 => map::<&'static str, &'static str, SlotOrder>(bytes, tail),
        1 => map::<&'static str, u32, SlotOrder>(bytes, tail),
        2 => map::<u64, u64, SlotOrder>(bytes, tail),
        3 => map::<u8, &'static [u8], SlotOrder>(bytes, tail),
        4 => map::<char, bool, SlotOrder>(bytes, tail),
        5 => map::<i128, char, SlotOrder>(bytes, tail),
        6 => map::<[u8; 3], i8, SlotOrder>(bytes, tail),
        7 => map::<usize, usize, SlotOrder>(bytes, tail),
        8 => set::<u64, SlotOrder>(bytes, tail),
        9 => set::<&'static [u8], SlotOrder>(bytes, tail),
        10 => set::<[u8; 3], SlotOrder>(bytes, tail),
        11 => set::<bool, SlotOrder>(bytes, tail),
        12 => map::<&'static str, &'static str, InsertionOrder>(bytes, tail),
        13 => map::<u64, u64, InsertionOrder>(bytes, tail),
        14 => set::<&'static str, InsertionOrder>(bytes, tail),
        _ => set::<[u8; 3], InsertionOrder>(bytes, tail),
    }
    0
}
