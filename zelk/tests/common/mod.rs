//! Test support: lays tables out by a plain search, independent of the
//! macros, so that the runtime can be tested on keys of every type.

#![allow(dead_code)]

use zelk::fast::FastHash;
use zelk::{displace, hash, Hashes, ZelkHash};

/// Where a table's keys go: the hash key, one displacement pair per bucket,
/// and for every slot the position (in `keys`) of the key placed there.
#[derive(Debug)]
pub struct Layout {
    pub key: u64,
    pub disps: Vec<(u32, u32)>,
    pub map: Vec<usize>,
}

/// Finds a perfect placement of `keys` (which must be distinct) by trying
/// hash keys 1, 2, ... and, for each bucket from the fullest down, the
/// smallest displacement pair that sends its keys to free slots.
pub fn layout<K: ZelkHash + PartialEq>(keys: &[K]) -> Layout {
    layout_by(
        keys,
        |k, key| hash(k, key),
        |selector, buckets| selector % buckets,
    )
}

/// The same under the fast hash, whose bucket is the high half of
/// `selector * buckets`.
pub fn fast_layout<K: FastHash + PartialEq>(keys: &[K]) -> Layout {
    layout_by(
        keys,
        |k, key| zelk::fast::hash(k, key),
        |selector, buckets| ((u64::from(selector) * u64::from(buckets)) >> 32) as u32,
    )
}

/// The plain search with the words and the bucket rule of a hash.
fn layout_by<K: PartialEq>(
    keys: &[K],
    words: impl Fn(&K, u64) -> Hashes,
    bucket: impl Fn(u32, u32) -> u32,
) -> Layout {
    let n = keys.len();
    for (i, k) in keys.iter().enumerate() {
        assert!(!keys[..i].contains(k), "key {i} occurs twice");
    }
    if n == 0 {
        return Layout {
            key: 0,
            disps: Vec::new(),
            map: Vec::new(),
        };
    }
    let buckets = n.div_ceil(5);
    for hash_key in 1..1000u64 {
        if let Some(layout) = try_layout(keys, buckets, hash_key, &words, &bucket) {
            return layout;
        }
    }
    panic!("no layout found for {n} keys");
}

fn try_layout<K>(
    keys: &[K],
    buckets: usize,
    hash_key: u64,
    words_of: &impl Fn(&K, u64) -> Hashes,
    bucket: &impl Fn(u32, u32) -> u32,
) -> Option<Layout> {
    let n = keys.len() as u32;
    let words: Vec<_> = keys.iter().map(|k| words_of(k, hash_key)).collect();
    let mut members = vec![Vec::new(); buckets];
    for (i, w) in words.iter().enumerate() {
        members[bucket(w.selector, buckets as u32) as usize].push(i);
    }
    let mut order: Vec<usize> = (0..buckets).collect();
    order.sort_by_key(|&b| std::cmp::Reverse(members[b].len()));
    let mut disps = vec![(0u32, 0u32); buckets];
    let mut map: Vec<Option<usize>> = vec![None; keys.len()];
    for b in order {
        let placed = (0..n)
            .flat_map(|first| (0..n).map(move |second| (first, second)))
            .find_map(|(first, second)| {
                let slots: Vec<usize> = members[b]
                    .iter()
                    .map(|&i| {
                        (displace(words[i].factor, words[i].addend, first, second) % n) as usize
                    })
                    .collect();
                let mut seen = slots.clone();
                seen.sort_unstable();
                seen.dedup();
                let free = seen.len() == slots.len() && slots.iter().all(|&s| map[s].is_none());
                free.then_some(((first, second), slots))
            });
        let (pair, slots) = placed?;
        disps[b] = pair;
        for (&i, s) in members[b].iter().zip(slots) {
            map[s] = Some(i);
        }
    }
    Some(Layout {
        key: hash_key,
        disps,
        map: map
            .into_iter()
            .map(|i| i.expect("every slot filled"))
            .collect(),
    })
}

/// Leaks `v`, for building tables with `'static` fields at run time.
pub fn leak<T>(v: Vec<T>) -> &'static [T] {
    Box::leak(v.into_boxed_slice())
}
