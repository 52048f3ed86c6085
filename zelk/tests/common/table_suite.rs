// The suite of tests/tables.rs and tests/fast_tables.rs, included by both
// after each brings in its table types, its `Key` and its `layout`: those
// of the SipHash contract or those of zelk::fast.

include!(concat!(
    env!("CARGO_MANIFEST_DIR"),
    "/../tests/data/key_samples.rs"
));

/// What the suite needs of a table type. Maps hold as value the position at
/// which each key was written, so a lookup shows which entry it found.
trait Table<K: Key>: Debug + Sized {
    const ORDERED: bool;
    const IS_MAP: bool;
    /// A table of `keys`, each mapped (for maps) to its position.
    fn build(keys: &[K]) -> Self {
        Self::build_valued(keys, &|i| i)
    }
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
    /// A table of `keys` whose values (for maps) are given by `value`.
    fn build_valued(keys: &[K], value: &dyn Fn(usize) -> usize) -> Self;
    /// The keys visited by `for` over the table by value, with the values
    /// checked against `get`.
    fn by_value(self) -> Vec<K>;
    /// For the ordered kinds: `first`, `last`, `as_slice` and `[i]` agree
    /// with `get_index`; the keys of `as_slice`.
    fn ends(&self) -> Option<Vec<K>>;
    /// For the sets: union, intersection, difference and symmetric
    /// difference with `other`, in iteration order.
    fn algebra(&self, other: &Self) -> Option<[Vec<K>; 4]>;
}

/// The checks of `first`, `last`, `as_slice` and `get_index` that both
/// ordered kinds share; returns the keys of `as_slice`.
fn check_ordered_ends<K: Key, V: PartialEq + Debug + 'static>(
    len: usize,
    get_index: impl Fn(usize) -> Option<(&'static K, &'static V)>,
    first: Option<(&'static K, &'static V)>,
    last: Option<(&'static K, &'static V)>,
    slice: &'static [(K, V)],
) -> Vec<K> {
    assert_eq!(slice.len(), len);
    assert_eq!(first, get_index(0));
    assert_eq!(last, len.checked_sub(1).and_then(&get_index));
    for (i, (k, v)) in slice.iter().enumerate() {
        assert_eq!(get_index(i), Some((k, v)));
    }
    assert_eq!(get_index(len), None);
    slice.iter().map(|(k, _)| *k).collect()
}

type MapOf<K> = Map<K, usize>;
type OrderedMapOf<K> = OrderedMap<K, usize>;

/// One of the four table types, for any key type.
trait Kind {
    type Of<K: Key>: Table<K>;
    /// `const_get` (maps) or `const_contains` (sets), run at run time: for
    /// maps the value found, for sets `Some(None)` when found.
    fn const_str(t: &Self::Of<&'static str>, key: &str) -> Option<Option<usize>>;
    fn const_bytes(t: &Self::Of<&'static [u8]>, key: &[u8]) -> Option<Option<usize>>;
}

struct MapKind;
struct OrderedMapKind;
struct SetKind;
struct OrderedSetKind;

impl Kind for MapKind {
    type Of<K: Key> = MapOf<K>;
    fn const_str(t: &MapOf<&'static str>, key: &str) -> Option<Option<usize>> {
        t.const_get(key).map(|v| Some(*v))
    }
    fn const_bytes(t: &MapOf<&'static [u8]>, key: &[u8]) -> Option<Option<usize>> {
        t.const_get(key).map(|v| Some(*v))
    }
}
impl Kind for OrderedMapKind {
    type Of<K: Key> = OrderedMapOf<K>;
    fn const_str(t: &OrderedMapOf<&'static str>, key: &str) -> Option<Option<usize>> {
        t.const_get(key).map(|v| Some(*v))
    }
    fn const_bytes(t: &OrderedMapOf<&'static [u8]>, key: &[u8]) -> Option<Option<usize>> {
        t.const_get(key).map(|v| Some(*v))
    }
}
impl Kind for SetKind {
    type Of<K: Key> = Set<K>;
    fn const_str(t: &Set<&'static str>, key: &str) -> Option<Option<usize>> {
        t.const_contains(key).then_some(None)
    }
    fn const_bytes(t: &Set<&'static [u8]>, key: &[u8]) -> Option<Option<usize>> {
        t.const_contains(key).then_some(None)
    }
}
impl Kind for OrderedSetKind {
    type Of<K: Key> = OrderedSet<K>;
    fn const_str(t: &OrderedSet<&'static str>, key: &str) -> Option<Option<usize>> {
        t.const_contains(key).then_some(None)
    }
    fn const_bytes(t: &OrderedSet<&'static [u8]>, key: &[u8]) -> Option<Option<usize>> {
        t.const_contains(key).then_some(None)
    }
}

fn entries_in_slots<K: Key, V: Copy>(
    keys: &[K],
    layout: &common::Layout,
    value: impl Fn(usize) -> V,
) -> &'static [(K, V)] {
    common::leak(layout.map.iter().map(|&i| (keys[i], value(i))).collect())
}

fn checked_rev<T: PartialEq + Debug>(forward: Vec<T>, backward: impl Iterator<Item = T>) -> Vec<T> {
    let mut back: Vec<T> = backward.collect();
    back.reverse();
    assert_eq!(forward, back, "reverse iteration");
    forward
}

/// The methods of `Table` that a map type and its ordered twin share; the
/// type's own `len`, `is_empty` and `keys` are named by their path, as the
/// trait's methods have the same names.
macro_rules! map_methods {
    ($map:ident) => {
        fn by_value(self) -> Vec<K> {
            let mut seen = Vec::new();
            for (k, v) in self {
                let (k, v): (&'static K, &'static usize) = (k, v);
                assert_eq!(self.get(k), Some(v));
                seen.push(*k);
            }
            seen
        }
        fn algebra(&self, _: &Self) -> Option<[Vec<K>; 4]> {
            None
        }
        fn len(&self) -> usize {
            $map::len(self)
        }
        fn is_empty(&self) -> bool {
            $map::is_empty(self)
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
            assert_eq!(from_iter, $map::keys(self).copied().collect::<Vec<_>>());
            assert_eq!(
                self.iter().map(|(_, v)| *v).collect::<Vec<_>>(),
                self.values().copied().collect::<Vec<_>>()
            );
            assert_eq!(self.into_iter().len(), $map::len(self));
            checked_rev(from_iter, $map::keys(self).rev().copied())
        }
    };
}

/// The methods of `Table` that a set type and its ordered twin share.
macro_rules! set_methods {
    ($set:ident) => {
        fn by_value(self) -> Vec<K> {
            let mut seen = Vec::new();
            for k in self {
                let k: &'static K = k;
                assert!(self.contains(k));
                seen.push(*k);
            }
            seen
        }
        fn algebra(&self, other: &Self) -> Option<[Vec<K>; 4]> {
            let all = |it: &mut dyn Iterator<Item = &'static K>| it.copied().collect::<Vec<K>>();
            Some([
                all(&mut self.union(other)),
                all(&mut self.intersection(other)),
                all(&mut self.difference(other)),
                all(&mut self.symmetric_difference(other)),
            ])
        }
        fn len(&self) -> usize {
            $set::len(self)
        }
        fn is_empty(&self) -> bool {
            $set::is_empty(self)
        }
        fn find(&self, key: &K) -> Option<(&'static K, Option<usize>)> {
            let k = self.get_key(key);
            assert_eq!(self.get(key), k);
            assert_eq!(self.contains(key), k.is_some());
            k.map(|k| (k, None))
        }
        fn keys(&self) -> Vec<K> {
            let from_iter: Vec<K> = self.iter().copied().collect();
            assert_eq!(self.into_iter().len(), $set::len(self));
            checked_rev(from_iter, self.iter().rev().copied())
        }
    };
}

impl<K: Key> Table<K> for MapOf<K> {
    const ORDERED: bool = false;
    const IS_MAP: bool = true;
    map_methods!(Map);
    fn build_valued(keys: &[K], value: &dyn Fn(usize) -> usize) -> Self {
        let l = layout(keys);
        Map {
            key: l.key,
            disps: common::leak(l.disps.clone()),
            entries: entries_in_slots(keys, &l, value),
        }
    }
    fn ends(&self) -> Option<Vec<K>> {
        None
    }
    fn position(&self, _: &K) -> Option<usize> {
        None
    }
}

impl<K: Key> Table<K> for OrderedMapOf<K> {
    const ORDERED: bool = true;
    const IS_MAP: bool = true;
    map_methods!(OrderedMap);
    fn build_valued(keys: &[K], value: &dyn Fn(usize) -> usize) -> Self {
        let l = layout(keys);
        OrderedMap {
            key: l.key,
            disps: common::leak(l.disps.clone()),
            idxs: common::leak(l.map.clone()),
            entries: common::leak(
                keys.iter()
                    .enumerate()
                    .map(|(i, &k)| (k, value(i)))
                    .collect(),
            ),
        }
    }
    fn ends(&self) -> Option<Vec<K>> {
        Some(check_ordered_ends(
            OrderedMap::len(self),
            |i| self.get_index(i),
            self.first(),
            self.last(),
            self.as_slice(),
        ))
        .inspect(|keys| {
            for (i, k) in keys.iter().enumerate() {
                assert_eq!(self[i], self[k]);
            }
        })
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
    set_methods!(Set);
    fn build_valued(keys: &[K], _: &dyn Fn(usize) -> usize) -> Self {
        let l = layout(keys);
        Set {
            map: Map {
                key: l.key,
                disps: common::leak(l.disps.clone()),
                entries: entries_in_slots(keys, &l, |_| ()),
            },
        }
    }
    fn ends(&self) -> Option<Vec<K>> {
        None
    }
    fn position(&self, _: &K) -> Option<usize> {
        None
    }
}

impl<K: Key> Table<K> for OrderedSet<K> {
    const ORDERED: bool = true;
    const IS_MAP: bool = false;
    set_methods!(OrderedSet);
    fn build_valued(keys: &[K], _: &dyn Fn(usize) -> usize) -> Self {
        let l = layout(keys);
        OrderedSet {
            map: OrderedMap {
                key: l.key,
                disps: common::leak(l.disps.clone()),
                idxs: common::leak(l.map.clone()),
                entries: common::leak(keys.iter().map(|&k| (k, ())).collect()),
            },
        }
    }
    fn ends(&self) -> Option<Vec<K>> {
        let ends = check_ordered_ends(
            OrderedSet::len(self),
            |i| self.get_index(i).map(|k| (k, &())),
            self.first().map(|k| (k, &())),
            self.last().map(|k| (k, &())),
            self.as_slice(),
        );
        for (i, k) in ends.iter().enumerate() {
            assert_eq!(&self[i], k);
        }
        Some(ends)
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
        let (stored, value) = t
            .find(k)
            .unwrap_or_else(|| panic!("{k:?} not found in {t:?}"));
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
    "",
    "a",
    "b",
    "ab",
    "abc",
    "abcdefg",
    "abcdefgh",
    "abcdefghi",
    "0123456789abcdef",
    "0123456789abcdefg",
    "é",
    "été",
    "日本語",
    "😀",
    "foo",
    "bar",
    "baz",
    "quux",
    "png",
    "jpeg",
    "gif",
    "text/plain",
    "a b",
    "A",
    "\0",
    "\u{10FFFF}",
];
const NOT_WORDS: &[&str] = &[
    "c",
    "abcd",
    "abcdefgH",
    "abcdefghij",
    "0123456789abcde",
    "e",
    "Été",
    "fo",
    "foo ",
    "B",
    "\0\0",
];

fn text_keys<T: Kind>() {
    check::<T::Of<&'static str>, _>(WORDS, NOT_WORDS);
}

fn many_text_keys<T: Kind>() {
    let keys: Vec<&'static str> = (0..300)
        .map(|i| &*Box::leak(format!("key-{i}").into_boxed_str()))
        .collect();
    let absent: Vec<&'static str> = (300..400)
        .map(|i| &*Box::leak(format!("key-{i}").into_boxed_str()))
        .collect();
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
    let slices: &[&'static [u8]] = &[
        b"",
        b"\x00",
        b"\xff\xfe",
        b"abc",
        b"abcdefgh",
        b"abcdefghi",
        "é".as_bytes(),
    ];
    check::<T::Of<&'static [u8]>, &'static [u8]>(
        slices,
        &[b"\x00\x00", b"ab", b"\xff", b"abcdefgi"],
    );
    check::<T::Of<[u8; 3]>, [u8; 3]>(&[*b"abc", [0, 0, 0], [255, 1, 2]], &[*b"abd", [0, 0, 1]]);
    check::<T::Of<&'static [u8; 2]>, &'static [u8; 2]>(
        &[b"ab", b"\x00\x01"],
        &[b"ba", b"\x01\x00"],
    );
}

fn scalar_keys<T: Kind>() {
    check::<T::Of<char>, char>(&['a', 'A', 'é', '😀', '\0', char::MAX], &['b', 'E']);
    check::<T::Of<bool>, bool>(&[true, false], &[]);
    check::<T::Of<bool>, bool>(&[false], &[true]);
    // Every integer kind of the core's rows, at its extremes.
    macro_rules! ints {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            let mut keys: Vec<$t> = vec![0, 1, 2, 42, 100, <$t>::MAX, <$t>::MAX - 1];
            if <$t>::MIN != 0 {
                keys.push(<$t>::MIN);
            }
            check::<T::Of<$t>, $t>(&keys, &[3, 4, 99, 101]);
        )*};
    }
    zelk_sys::with_integer_kinds!(ints);
    check::<T::Of<i32>, i32>(&[-1, -2, i32::MIN + 1], &[1, 2, -3]);
}

/// The keys of every kind's row of samples: the row as one table, and each
/// key alone in a table where the row's other keys and its absent ones are
/// not found.
fn sampled_keys_of_every_kind<T: Kind>() {
    fn check_row<T: Kind, K: Key>(kind: &str, keys: &[K], absent: &[K]) {
        // The harness shows this with a failure, which names no kind itself.
        eprintln!("the samples of {kind}");
        check::<T::Of<K>, K>(keys, absent);
        for (i, key) in keys.iter().enumerate() {
            let others: Vec<K> = keys
                .iter()
                .enumerate()
                .filter(|&(j, _)| j != i)
                .map(|(_, k)| *k)
                .chain(absent.iter().copied())
                .collect();
            check::<T::Of<K>, K>(std::slice::from_ref(key), &others);
        }
    }
    macro_rules! rows {
        ($($kind:ident: $t:ty = [$($key:expr),* $(,)?], absent [$($absent:expr),* $(,)?];)*) => {$(
            // The expected types make byte strings of any length slices.
            let keys: &[$t] = &[$($key),*];
            let absent: &[$t] = &[$($absent),*];
            check_row::<T, $t>(stringify!($kind), keys, absent);
        )*};
    }
    with_key_samples!(rows);
}

/// Debug shows the entries in iteration order, as std's maps and sets do.
fn debug_format<T: Kind>() {
    type Of<T> = <T as Kind>::Of<&'static str>;
    let t = Of::<T>::build(&["x", "y"]);
    let shown = format!("{t:?}");
    let keys = t.keys();
    let expected = if Of::<T>::IS_MAP {
        let pos = |k: &str| if k == "x" { 0 } else { 1 };
        format!(
            "{{{:?}: {}, {:?}: {}}}",
            keys[0],
            pos(keys[0]),
            keys[1],
            pos(keys[1])
        )
    } else {
        format!("{{{:?}, {:?}}}", keys[0], keys[1])
    };
    assert_eq!(shown, expected);
}

/// The lengths at which hashing and the key compare change paths (blocks
/// of 8 bytes, compares of 4, 8 and 16 bytes at each end, 16-byte steps
/// beyond 32), with those on each side.
const LENGTHS: &[usize] = &[
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 47, 48, 49, 63, 64,
    65, 100,
];

/// Keys of every length in `LENGTHS`, found; absent keys of the same
/// lengths that differ from a key in one byte, at every position, and keys
/// one byte shorter or longer, not found.
fn compare_boundaries<T: Kind>() {
    let text = |n: usize, shift: usize| -> String {
        (0..n)
            .map(|i| char::from(b'a' + ((i * 7 + shift) % 26) as u8))
            .collect()
    };
    let leak = |s: String| -> &'static str { Box::leak(s.into_boxed_str()) };
    let keys: Vec<&'static str> = LENGTHS.iter().map(|&n| leak(text(n, 0))).collect();
    let mut absent: Vec<&'static str> = Vec::new();
    for &n in LENGTHS {
        for at in 0..n {
            let mut bytes = text(n, 0).into_bytes();
            bytes[at] = b'A';
            absent.push(leak(String::from_utf8(bytes).unwrap()));
        }
        if !LENGTHS.contains(&(n + 1)) {
            absent.push(leak(text(n + 1, 0)));
        }
    }
    check::<T::Of<&'static str>, _>(&keys, &absent);
    let bytes: Vec<&'static [u8]> = keys.iter().map(|k| k.as_bytes()).collect();
    let absent_bytes: Vec<&'static [u8]> = absent.iter().map(|k| k.as_bytes()).collect();
    check::<T::Of<&'static [u8]>, _>(&bytes, &absent_bytes);
}

/// The lookups for constant expressions, run at run time, find what the
/// others find, for text and byte-string keys of every length.
fn const_lookups<T: Kind>() {
    let leak = |s: String| -> &'static str { Box::leak(s.into_boxed_str()) };
    let lengths: Vec<&'static str> = LENGTHS.iter().map(|&n| leak("x".repeat(n))).collect();
    for (keys, absent) in [
        (WORDS, NOT_WORDS),
        (&lengths[1..], &lengths[..1]),
        (&[][..], WORDS),
    ] {
        let t = <T::Of<&'static str>>::build(keys);
        let bytes: Vec<&'static [u8]> = keys.iter().map(|k| k.as_bytes()).collect();
        let b = <T::Of<&'static [u8]>>::build(&bytes);
        for k in keys.iter().chain(absent) {
            let found = t.find(k).map(|(_, v)| v);
            assert_eq!(T::const_str(&t, k), found, "{k:?}");
            assert_eq!(T::const_bytes(&b, k.as_bytes()), found, "{k:?}");
        }
    }
}

/// `for` over a table by value visits what `iter` visits.
fn iterate_by_value<T: Kind>() {
    type Of<T> = <T as Kind>::Of<&'static str>;
    for keys in [&[][..], &["x"][..], WORDS] {
        let t = Of::<T>::build(keys);
        assert_eq!(t.keys(), Of::<T>::build(keys).by_value());
    }
    let t = <T::Of<u64>>::build(&[5, 0, u64::MAX]);
    assert_eq!(t.keys(), <T::Of<u64>>::build(&[5, 0, u64::MAX]).by_value());
}

fn std_hash<T: std::hash::Hash>(t: &T) -> u64 {
    use std::hash::{BuildHasher, BuildHasherDefault, DefaultHasher};
    BuildHasherDefault::<DefaultHasher>::default().hash_one(t)
}

/// Equality: the same entries, in any order for `Map` and `Set`, in the
/// same order for the ordered kinds; equal tables hash alike.
fn equality_and_hash<T: Kind>()
where
    T::Of<&'static str>: PartialEq + Eq + std::hash::Hash,
{
    type Of<T> = <T as Kind>::Of<&'static str>;
    // Maps' values: the key's position in WORDS, whatever order it is written in.
    let value_of = |k: &str| WORDS.iter().position(|w| *w == k).unwrap_or(usize::MAX);
    let build = |keys: &[&'static str]| {
        let keys = keys.to_vec();
        Of::<T>::build_valued(&keys, &|i| value_of(keys[i]))
    };
    let forward = build(WORDS);
    let mut reversed_keys = WORDS.to_vec();
    reversed_keys.reverse();
    let reversed = build(&reversed_keys);
    assert!(forward == build(WORDS) && std_hash(&forward) == std_hash(&build(WORDS)));
    if <Of<T>>::ORDERED {
        assert!(forward != reversed);
    } else {
        assert!(forward == reversed, "order of writing does not matter");
        assert_eq!(std_hash(&forward), std_hash(&reversed));
    }
    let fewer = build(&WORDS[1..]);
    assert!(forward != fewer, "an entry more");
    assert!(fewer != forward, "an entry fewer");
    let other = build(&["other"]);
    assert!(build(&["x"]) != other);
    if <Of<T>>::IS_MAP {
        let shifted = Of::<T>::build_valued(WORDS, &|i| i + 1);
        assert!(forward != shifted, "a value differs");
    }
    let empty = Of::<T>::build(&[]);
    assert!(empty == Of::<T>::build(&[]) && empty != forward);
    assert_eq!(std_hash(&empty), std_hash(&Of::<T>::build(&[])));
}

/// `Default` is the empty table.
fn default_is_empty<T: Kind>()
where
    T::Of<&'static str>: Default,
    T::Of<u32>: Default,
{
    let t: T::Of<&'static str> = Default::default();
    assert!(t.is_empty() && t.len() == 0 && t.find(&"").is_none() && t.keys().is_empty());
    assert!(t.ends().is_none_or(|keys| keys.is_empty()));
    let n: T::Of<u32> = Default::default();
    assert!(n.is_empty() && n.find(&0).is_none());
}

/// Ordered kinds: `first`, `last`, `as_slice` and `[i]` follow the order
/// of writing.
fn positions<T: Kind>() {
    type Of<T> = <T as Kind>::Of<&'static str>;
    for keys in [&[][..], &["x"][..], &["x", "y"][..], WORDS] {
        match Of::<T>::build(keys).ends() {
            Some(ends) => assert_eq!(ends, keys),
            None => assert!(!<Of<T>>::ORDERED),
        }
    }
}

/// Sets: union, intersection, difference and symmetric difference hold what
/// std's sets hold, in this set's order and then the other's.
fn set_algebra<T: Kind>() {
    type Of<T> = <T as Kind>::Of<&'static str>;
    let cases: [(&[&'static str], &[&'static str]); 5] = [
        (&[], &[]),
        (&["a", "b", "c"], &[]),
        (&["a", "b", "c"], &["b", "c", "d", "e"]),
        (&["a", "b"], &["c", "d"]),
        (WORDS, &WORDS[3..9]),
    ];
    for (a, b) in cases {
        for (a, b) in [(a, b), (b, a)] {
            let (x, y) = (Of::<T>::build(a), Of::<T>::build(b));
            let Some([union, intersection, difference, symmetric]) = x.algebra(&y) else {
                assert!(Of::<T>::IS_MAP);
                return;
            };
            let order_x = x.keys();
            let order_y = y.keys();
            let in_b = |k: &&str| b.contains(k);
            let in_a = |k: &&str| a.contains(k);
            let only_x: Vec<&str> = order_x.iter().copied().filter(|k| !in_b(k)).collect();
            let only_y: Vec<&str> = order_y.iter().copied().filter(|k| !in_a(k)).collect();
            assert_eq!(difference, only_x);
            assert_eq!(
                intersection,
                order_x.iter().copied().filter(in_b).collect::<Vec<_>>()
            );
            assert_eq!(symmetric, [only_x.clone(), only_y.clone()].concat());
            assert_eq!(union, [order_x.clone(), only_y].concat());
        }
    }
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
            fn sampled_keys_of_every_kind() {
                super::sampled_keys_of_every_kind::<$kind>();
            }

            #[test]
            fn debug_format() {
                super::debug_format::<$kind>();
            }

            #[test]
            fn compare_boundaries() {
                super::compare_boundaries::<$kind>();
            }

            #[test]
            fn const_lookups() {
                super::const_lookups::<$kind>();
            }

            #[test]
            fn iterate_by_value() {
                super::iterate_by_value::<$kind>();
            }

            #[test]
            fn equality_and_hash() {
                super::equality_and_hash::<$kind>();
            }

            #[test]
            fn default_is_empty() {
                super::default_is_empty::<$kind>();
            }

            #[test]
            fn positions() {
                super::positions::<$kind>();
            }

            #[test]
            fn set_algebra() {
                super::set_algebra::<$kind>();
            }
        }
    )*};
}

suite!(map: MapKind, ordered_map: OrderedMapKind, set: SetKind, ordered_set: OrderedSetKind);
