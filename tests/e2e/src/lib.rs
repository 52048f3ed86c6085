//! Checks shared by the end-to-end tests: every written entry is found with
//! its value through every lookup of the table type, absent keys are not,
//! and the ordered kinds iterate in the order written.
//!
//! The expected entries are given as plain values (what the compiler makes of
//! each key expression), so a table built for a different key than the one
//! the program looks up shows up as a missing key.

pub mod harness;

use std::fmt::Debug;

use zelk::hashed::{HashKind, HashedBy, Map, OrderedMap, OrderedSet, Set};
use zelk::ZelkHash;

/// What the checks need of a key type.
pub trait Key: ZelkHash + Eq + Debug + 'static {}
impl<K: ZelkHash + Eq + Debug + 'static> Key for K {}

/// A map and an ordered map built from the same entries, of either hash.
pub fn check_maps<K: Key + HashedBy<H>, V: PartialEq + Debug, H: HashKind>(
    map: &Map<K, V, H>,
    ordered: &OrderedMap<K, V, H>,
    expected: &[(K, V)],
    absent: &[K],
) {
    check_map(map, expected, absent);
    check_ordered_map(ordered, expected, absent);
    // The same keys give the same hash state whichever emitter wrote them.
    assert_eq!(map.key, ordered.key, "hash keys differ");
    assert_eq!(map.disps, ordered.disps, "displacements differ");
}

/// A map holds exactly `expected`, through every lookup and its iteration,
/// and none of `absent`.
pub fn check_map<K: Key + HashedBy<H>, V: PartialEq + Debug, H: HashKind>(
    map: &Map<K, V, H>,
    expected: &[(K, V)],
    absent: &[K],
) {
    assert_eq!(map.len(), expected.len());
    assert_eq!(map.is_empty(), expected.is_empty());
    for (k, v) in expected {
        assert_eq!(map.get(k), Some(v), "key {k:?}");
        assert_eq!(map.get_key_value(k), Some((k, v)), "key {k:?}");
        assert!(map.contains_key(k), "key {k:?}");
        assert_eq!(&map[k], v, "key {k:?}");
    }
    for k in absent {
        assert_eq!(map.get(k), None, "absent key {k:?} found");
        assert!(!map.contains_key(k), "absent key {k:?} found");
    }
    // Iteration visits every entry once, in some order.
    assert_eq!(map.iter().count(), expected.len());
    for (k, v) in map {
        assert!(
            expected.iter().any(|(ek, ev)| ek == k && ev == v),
            "stray entry {k:?} => {v:?}"
        );
    }
}

/// An ordered map holds exactly `expected`, through every lookup, and
/// iterates in their order; none of `absent`.
pub fn check_ordered_map<K: Key + HashedBy<H>, V: PartialEq + Debug, H: HashKind>(
    map: &OrderedMap<K, V, H>,
    expected: &[(K, V)],
    absent: &[K],
) {
    assert_eq!(map.len(), expected.len());
    assert_eq!(map.is_empty(), expected.is_empty());
    for (i, (k, v)) in expected.iter().enumerate() {
        assert_eq!(map.get(k), Some(v), "key {k:?}");
        assert_eq!(map.get_key_value(k), Some((k, v)), "key {k:?}");
        assert_eq!(map.get_index_of(k), Some(i), "key {k:?}");
        assert_eq!(map.get_index(i), Some((k, v)), "position {i}");
        assert_eq!(&map[k], v, "key {k:?}");
    }
    for k in absent {
        assert_eq!(map.get(k), None, "absent key {k:?} found");
        assert_eq!(map.get_index_of(k), None, "absent key {k:?} found");
    }
    assert_eq!(map.get_index(expected.len()), None);
    let written: Vec<(&K, &V)> = expected.iter().map(|(k, v)| (k, v)).collect();
    assert_eq!(map.iter().collect::<Vec<_>>(), written, "iteration order");
}

/// A set and an ordered set built from the same keys.
pub fn check_sets<K: Key + HashedBy<H>, H: HashKind>(
    set: &Set<K, H>,
    ordered: &OrderedSet<K, H>,
    expected: &[K],
    absent: &[K],
) {
    assert_eq!(set.len(), expected.len());
    assert_eq!(ordered.len(), expected.len());
    for (i, k) in expected.iter().enumerate() {
        assert!(set.contains(k), "key {k:?}");
        assert_eq!(set.get_key(k), Some(k), "key {k:?}");
        assert!(ordered.contains(k), "key {k:?}");
        assert_eq!(ordered.get_index_of(k), Some(i), "key {k:?}");
        assert_eq!(ordered.get_index(i), Some(k), "position {i}");
    }
    for k in absent {
        assert!(!set.contains(k), "absent key {k:?} found");
        assert!(!ordered.contains(k), "absent key {k:?} found");
    }
    assert_eq!(set.iter().count(), expected.len());
    assert!(set.iter().all(|k| expected.contains(k)));
    assert_eq!(
        ordered.iter().collect::<Vec<_>>(),
        expected.iter().collect::<Vec<_>>(),
        "iteration order"
    );
    assert_eq!(set.map.key, ordered.map.key, "hash keys differ");
}
