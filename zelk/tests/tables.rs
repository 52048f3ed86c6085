//! One suite run against each of the four table types: every key found with
//! its value, absent keys not found, every key type through its borrowed
//! forms, empty and one-entry tables, iteration and positions.

#![deny(warnings)]

mod common;

use std::fmt::Debug;

use zelk::{Map, OrderedMap, OrderedSet, Set, ZelkHash};

trait Key: ZelkHash + Eq + Copy + Debug + 'static {}
impl<K: ZelkHash + Eq + Copy + Debug + 'static> Key for K {}

/// What the suite needs of a table type. Maps hold as value the position at
/// which each key was written, so a lookup shows which entry it found.
trait Table<K: Key>: Debug + Sized {
    const ORDERED: bool;
    const IS_MAP: bool;
    fn build(keys: &[K]) -> Self;
    fn len(&self) -> usize;
    fn is_empty(&self) -> bool;
    /// The stored key equal to `key` and, for maps, its value; checks that
    /// all the lookup methods of the type agree.
    fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)>;
    /// The keys in iteration order, forwards and checked backwards.
    fn keys(&self) -> Vec<K>;
    /// For the ordered kinds: the position of `key`, checked against the
    /// entry at that position.
    fn position(&self, key: &K) -> Option<usize>;
}

type MapOf<K> = Map<K, usize>;
type OrderedMapOf<K> = OrderedMap<K, usize>;

/// One of the four table types, for any key type.
trait Kind {
    type Of<K: Key>: Table<K>;
}

struct MapKind;
struct OrderedMapKind;
struct SetKind;
struct OrderedSetKind;

impl Kind for MapKind {
    type Of<K: Key> = MapOf<K>;
}
impl Kind for OrderedMapKind {
    type Of<K: Key> = OrderedMapOf<K>;
}
impl Kind for SetKind {
    type Of<K: Key> = Set<K>;
}
impl Kind for OrderedSetKind {
    type Of<K: Key> = OrderedSet<K>;
}

fn entries_in_slots<K: Key, V: Copy>(keys: &[K], layout: &common::Layout, value: impl Fn(usize) -> V) -> &'static [(K, V)] {
    common::leak(layout.map.iter().map(|&i| (keys[i], value(i))).collect())
}

fn checked_rev<T: PartialEq + Debug>(forward: Vec<T>, backward: impl Iterator<Item = T>) -> Vec<T> {
    let mut back: Vec<T> = backward.collect();
    back.reverse();
    assert_eq!(forward, back, "reverse iteration");
    forward
}

impl<K: Key> Table<K> for MapOf<K> {
    const ORDERED: bool = false;
    const IS_MAP: bool = true;
    fn build(keys: &[K]) -> Self {
        let l = common::layout(keys);
        Map { key: l.key, disps: common::leak(l.disps.clone()), entries: entries_in_slots(keys, &l, |i| i) }
    }
    fn len(&self) -> usize {
        Map::len(self)
    }
    fn is_empty(&self) -> bool {
        Map::is_empty(self)
    }
    fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)> {
        let kv = self.get_key_value(key);
        assert_eq!(self.get(key), kv.map(|(_, v)| v));
        assert_eq!(self.contains_key(key), kv.is_some());
        if let Some((_, v)) = kv {
            assert_eq!(&self[key], v);
        }
        kv.map(|(k, v)| (k, Some(*v)))
    }
    fn keys(&self) -> Vec<K> {
        let from_iter: Vec<K> = self.iter().map(|(k, _)| *k).collect();
        assert_eq!(from_iter, Map::keys(self).copied().collect::<Vec<_>>());
        assert_eq!(self.iter().map(|(_, v)| *v).collect::<Vec<_>>(), self.values().copied().collect::<Vec<_>>());
        assert_eq!(self.into_iter().len(), Map::len(self));
        checked_rev(from_iter, Map::keys(self).rev().copied())
    }
    fn position(&self, _: &K) -> Option<usize> {
        None
    }
}

impl<K: Key> Table<K> for OrderedMapOf<K> {
    const ORDERED: bool = true;
    const IS_MAP: bool = true;
    fn build(keys: &[K]) -> Self {
        let l = common::layout(keys);
        OrderedMap {
            key: l.key,
            disps: common::leak(l.disps.clone()),
            idxs: common::leak(l.map.clone()),
            entries: common::leak(keys.iter().enumerate().map(|(i, &k)| (k, i)).collect()),
        }
    }
    fn len(&self) -> usize {
        OrderedMap::len(self)
    }
    fn is_empty(&self) -> bool {
        OrderedMap::is_empty(self)
    }
    fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)> {
        let kv = self.get_key_value(key);
        assert_eq!(self.get(key), kv.map(|(_, v)| v));
        assert_eq!(self.contains_key(key), kv.is_some());
        if let Some((_, v)) = kv {
            assert_eq!(&self[key], v);
        }
        kv.map(|(k, v)| (k, Some(*v)))
    }
    fn keys(&self) -> Vec<K> {
        let from_iter: Vec<K> = self.iter().map(|(k, _)| *k).collect();
        assert_eq!(from_iter, OrderedMap::keys(self).copied().collect::<Vec<_>>());
        assert_eq!(self.iter().map(|(_, v)| *v).collect::<Vec<_>>(), self.values().copied().collect::<Vec<_>>());
        assert_eq!(self.into_iter().len(), OrderedMap::len(self));
        checked_rev(from_iter, OrderedMap::keys(self).rev().copied())
    }
    fn position(&self, key: &K) -> Option<usize> {
        let i = self.get_index_of(key)?;
        let (k, v) = self.get_index(i).expect("position in range");
        assert_eq!((k, *v), (key, i));
        Some(i)
    }
}

impl<K: Key> Table<K> for Set<K> {
    const ORDERED: bool = false;
    const IS_MAP: bool = false;
    fn build(keys: &[K]) -> Self {
        let l = common::layout(keys);
        Set { map: Map { key: l.key, disps: common::leak(l.disps.clone()), entries: entries_in_slots(keys, &l, |_| ()) } }
    }
    fn len(&self) -> usize {
        Set::len(self)
    }
    fn is_empty(&self) -> bool {
        Set::is_empty(self)
    }
    fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)> {
        let k = self.get_key(key);
        assert_eq!(self.contains(key), k.is_some());
        k.map(|k| (k, None))
    }
    fn keys(&self) -> Vec<K> {
        let from_iter: Vec<K> = self.iter().copied().collect();
        assert_eq!(self.into_iter().len(), Set::len(self));
        checked_rev(from_iter, self.iter().rev().copied())
    }
    fn position(&self, _: &K) -> Option<usize> {
        None
    }
}

impl<K: Key> Table<K> for OrderedSet<K> {
    const ORDERED: bool = true;
    const IS_MAP: bool = false;
    fn build(keys: &[K]) -> Self {
        let l = common::layout(keys);
        OrderedSet {
            map: OrderedMap {
                key: l.key,
                disps: common::leak(l.disps.clone()),
                idxs: common::leak(l.map.clone()),
                entries: common::leak(keys.iter().map(|&k| (k, ())).collect()),
            },
        }
    }
    fn len(&self) -> usize {
        OrderedSet::len(self)
    }
    fn is_empty(&self) -> bool {
        OrderedSet::is_empty(self)
    }
    fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)> {
        let k = self.get_key(key);
        assert_eq!(self.contains(key), k.is_some());
        k.map(|k| (k, None))
    }
    fn keys(&self) -> Vec<K> {
        let from_iter: Vec<K> = self.iter().copied().collect();
        assert_eq!(self.into_iter().len(), OrderedSet::len(self));
        checked_rev(from_iter, self.iter().rev().copied())
    }
    fn position(&self, key: &K) -> Option<usize> {
        let i = self.get_index_of(key)?;
        assert_eq!(self.get_index(i), Some(key));
        Some(i)
    }
}

/// Builds a table of `keys` and checks every lookup: each key is found with
/// its own entry, each of `absent` is not, and iteration visits every entry
/// once (in the order written for the ordered kinds).
fn check<T: Table<K>, K: Key>(keys: &[K], absent: &[K]) {
    let t = T::build(keys);
    assert_eq!(t.len(), keys.len());
    assert_eq!(t.is_empty(), keys.is_empty());
    for (i, k) in keys.iter().enumerate() {
        let (stored, value) = t.find(k).unwrap_or_else(|| panic!("{k:?} not found in {t:?}"));
        assert_eq!(stored, k);
        if T::IS_MAP {
            assert_eq!(value, Some(i), "{k:?}");
        }
        if T::ORDERED {
            assert_eq!(t.position(k), Some(i), "{k:?}");
        }
    }
    for k in absent {
        assert!(!keys.contains(k), "{k:?} is a key");
        assert_eq!(t.find(k), None, "{k:?} found in {t:?}");
        assert_eq!(t.position(k), None);
    }
    let mut seen = t.keys();
    if T::ORDERED {
        assert_eq!(seen, keys);
    }
    seen.sort_by_key(|k| format!("{k:?}"));
    let mut expected = keys.to_vec();
    expected.sort_by_key(|k| format!("{k:?}"));
    assert_eq!(seen, expected);
}

/// Text keys whose lengths cross the 8-byte block boundary, plus non-ASCII
/// text, and absent keys that differ from them by a byte, a case or a length.
const WORDS: &[&str] = &[
    "", "a", "b", "ab", "abc", "abcdefg", "abcdefgh", "abcdefghi", "0123456789abcdef", "0123456789abcdefg", "é", "été",
    "日本語", "😀", "foo", "bar", "baz", "quux", "png", "jpeg", "gif", "text/plain", "a b", "A", "\0", "\u{10FFFF}",
];
const NOT_WORDS: &[&str] = &["c", "abcd", "abcdefgH", "abcdefghij", "0123456789abcde", "e", "Été", "fo", "foo ", "B", "\0\0"];

fn text_keys<T: Kind>() {
    check::<T::Of<&'static str>, _>(WORDS, NOT_WORDS);
}

fn many_text_keys<T: Kind>() {
    let keys: Vec<&'static str> = (0..300).map(|i| &*Box::leak(format!("key-{i}").into_boxed_str())).collect();
    let absent: Vec<&'static str> = (300..400).map(|i| &*Box::leak(format!("key-{i}").into_boxed_str())).collect();
    check::<T::Of<&'static str>, _>(&keys, &absent);
}

fn empty_tables_find_nothing<T: Kind>() {
    check::<T::Of<&'static str>, &'static str>(&[], &["", "a"]);
    check::<T::Of<u64>, u64>(&[], &[0, u64::MAX]);
}

fn one_entry<T: Kind>() {
    check::<T::Of<&'static str>, &'static str>(&["only"], &["", "onl", "only!"]);
    check::<T::Of<char>, char>(&['\0'], &['0', '\u{1}']);
}

fn byte_keys<T: Kind>() {
    let slices: &[&'static [u8]] = &[b"", b"\x00", b"\xff\xfe", b"abc", b"abcdefgh", b"abcdefghi", "é".as_bytes()];
    check::<T::Of<&'static [u8]>, &'static [u8]>(slices, &[b"\x00\x00", b"ab", b"\xff", b"abcdefgi"]);
    check::<T::Of<[u8; 3]>, [u8; 3]>(&[*b"abc", [0, 0, 0], [255, 1, 2]], &[*b"abd", [0, 0, 1]]);
    check::<T::Of<&'static [u8; 2]>, &'static [u8; 2]>(&[b"ab", b"\x00\x01"], &[b"ba", b"\x01\x00"]);
}

fn scalar_keys<T: Kind>() {
    check::<T::Of<char>, char>(&['a', 'A', 'é', '😀', '\0', char::MAX], &['b', 'E']);
    check::<T::Of<bool>, bool>(&[true, false], &[]);
    check::<T::Of<bool>, bool>(&[false], &[true]);
    macro_rules! ints {
        ($($ty:ty),*) => {$(
            let mut keys: Vec<$ty> = vec![0, 1, 2, 42, 100, <$ty>::MAX, <$ty>::MAX - 1];
            if <$ty>::MIN != 0 {
                keys.push(<$ty>::MIN);
            }
            check::<T::Of<$ty>, $ty>(&keys, &[3, 4, 99, 101]);
        )*};
    }
    ints!(i8, i16, i32, i64, i128, isize, u8, u16, u32, u64, u128, usize);
    check::<T::Of<i32>, i32>(&[-1, -2, i32::MIN + 1], &[1, 2, -3]);
}

/// Debug shows the entries in iteration order, as std's maps and sets do.
fn debug_format<T: Kind>() {
    type Of<T> = <T as Kind>::Of<&'static str>;
    let t = Of::<T>::build(&["x", "y"]);
    let shown = format!("{t:?}");
    let keys = t.keys();
    let expected = if Of::<T>::IS_MAP {
        let pos = |k: &str| if k == "x" { 0 } else { 1 };
        format!("{{{:?}: {}, {:?}: {}}}", keys[0], pos(keys[0]), keys[1], pos(keys[1]))
    } else {
        format!("{{{:?}, {:?}}}", keys[0], keys[1])
    };
    assert_eq!(shown, expected);
}

macro_rules! suite {
    ($($name:ident: $kind:ident),* $(,)?) => {$(
        mod $name {
            use super::*;

            #[test]
            fn text_keys() {
                super::text_keys::<$kind>();
            }

            #[test]
            fn many_text_keys() {
                super::many_text_keys::<$kind>();
            }

            #[test]
            fn empty_tables_find_nothing() {
                super::empty_tables_find_nothing::<$kind>();
            }

            #[test]
            fn one_entry() {
                super::one_entry::<$kind>();
            }

            #[test]
            fn byte_keys() {
                super::byte_keys::<$kind>();
            }

            #[test]
            fn scalar_keys() {
                super::scalar_keys::<$kind>();
            }

            #[test]
            fn debug_format() {
                super::debug_format::<$kind>();
            }
        }
    )*};
}

suite!(map: MapKind, ordered_map: OrderedMapKind, set: SetKind, ordered_set: OrderedSetKind);
