//! libFuzzer target of `zelk::blob`: the input's first byte picks a table
//! type, the rest are the bytes handed to its `try_new` (what `new` checks)
//! and, when accepted, to every lookup and to iteration. A panic (the
//! profile aborts on one, with overflow checks on) is a crash. Each value
//! found must be one that iteration gives under that key: bytes changed
//! inside a blob may hide an entry, never answer with another key's value.
//! Built by fuzz/blob/build, linked with clang's libFuzzer.

use std::fmt::Debug;

use zelk::blob::{Key, Map, Set, Value};

/// Keys to look up besides the stored ones: whatever the input's tail
/// reads as.
trait Probe: Key + Debug + PartialEq {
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

fn map<K: Probe, V: Value + Debug + PartialEq>(bytes: &'static [u8], tail: &'static [u8]) {
    let Ok(map) = Map::<K, V>::try_new(bytes) else {
        return;
    };
    let entries: Vec<(K, V)> = map.iter().collect();
    assert!(entries.len() <= map.len());
    assert_eq!(map.is_empty(), map.len() == 0);
    let mut probes: Vec<K> = entries.iter().map(|(k, _)| *k).collect();
    probes.extend(K::probes(tail));
    for k in &probes {
        if let Some(v) = map.get(k.query()) {
            assert!(entries.contains(&(*k, v)), "{k:?} => {v:?} is not an entry");
        }
        assert_eq!(map.contains_key(k.query()), map.get(k.query()).is_some());
    }
}

fn set<K: Probe>(bytes: &'static [u8], tail: &'static [u8]) {
    let Ok(set) = Set::<K>::try_new(bytes) else {
        return;
    };
    let keys: Vec<K> = set.iter().collect();
    assert!(keys.len() <= set.len());
    let mut probes = keys.clone();
    probes.extend(K::probes(tail));
    for k in &probes {
        if set.contains(k.query()) {
            assert!(keys.contains(k), "{k:?} is not a key");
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
    match pick % 12 {
        0 => map::<&'static str, &'static str>(bytes, tail),
        1 => map::<&'static str, u32>(bytes, tail),
        2 => map::<u64, u64>(bytes, tail),
        3 => map::<u8, &'static [u8]>(bytes, tail),
        4 => map::<char, bool>(bytes, tail),
        5 => map::<i128, char>(bytes, tail),
        6 => map::<[u8; 3], i8>(bytes, tail),
        7 => map::<usize, usize>(bytes, tail),
        8 => set::<u64>(bytes, tail),
        9 => set::<&'static [u8]>(bytes, tail),
        10 => set::<[u8; 3]>(bytes, tail),
        _ => set::<bool>(bytes, tail),
    }
    0
}
