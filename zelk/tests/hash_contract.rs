//! The hash contract, checked against the vectors file that the C++ tests
//! read too: SipHash reference outputs, the words of every key kind, and
//! complete layouts found by the generator, looked up through the runtime.

mod common;

// The rows' codes and widths are not needed here.
#[allow(dead_code)]
mod header {
    include!(concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../zelk_sys/tests/support/key_kind_rows.rs"
    ));
}

use std::collections::BTreeMap;

use zelk::fast::FastHash;
use zelk::hashed::{self, Fast, HashKind, HashedBy, Sip};
use zelk::{hash, Hashes, SipHasher, SipHasher13, ZelkHash};

struct Row {
    line: usize,
    kind: String,
    fields: BTreeMap<String, String>,
}

impl Row {
    fn get(&self, name: &str) -> &str {
        self.fields
            .get(name)
            .unwrap_or_else(|| panic!("line {}: no field {name}", self.line))
    }

    fn num(&self, name: &str) -> u64 {
        let text = self.get(name);
        match text.strip_prefix("0x") {
            Some(hex) => u64::from_str_radix(hex, 16),
            None => text.parse(),
        }
        .unwrap_or_else(|e| panic!("line {}: {name}={text}: {e}", self.line))
    }

    fn words(&self) -> Hashes {
        Hashes {
            selector: self.num("selector") as u32,
            factor: self.num("factor") as u32,
            addend: self.num("addend") as u32,
        }
    }
}

fn rows(kind: &str) -> Vec<Row> {
    let path = concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../tests/data/hash-contract.txt"
    );
    let text = std::fs::read_to_string(path).unwrap_or_else(|e| panic!("{path}: {e}"));
    let rows: Vec<Row> = text
        .lines()
        .enumerate()
        .filter(|(_, l)| !l.trim().is_empty() && !l.starts_with('#'))
        .map(|(i, l)| {
            let mut parts = l.split_whitespace();
            let kind = parts.next().unwrap().to_string();
            let fields = parts
                .map(|p| {
                    let (name, value) = p
                        .split_once('=')
                        .unwrap_or_else(|| panic!("line {}: {p}", i + 1));
                    (name.to_string(), value.to_string())
                })
                .collect();
            Row {
                line: i + 1,
                kind,
                fields,
            }
        })
        .filter(|r| r.kind == kind)
        .collect();
    assert!(!rows.is_empty(), "no {kind} rows in {path}");
    rows
}

fn unhex(text: &str) -> Vec<u8> {
    assert!(text.len().is_multiple_of(2), "odd hex {text}");
    (0..text.len())
        .step_by(2)
        .map(|i| u8::from_str_radix(&text[i..i + 2], 16).unwrap())
        .collect()
}

/// Hashes `msg` whole, then again split at every point, and checks that all
/// give the same output.
fn sip<const C: usize, const D: usize>(k0: u64, k1: u64, msg: &[u8]) -> (u64, u64) {
    let mut whole = SipHasher::<C, D>::new_with_keys(k0, k1);
    whole.write(msg);
    let out = whole.finish128();
    for cut in 0..=msg.len() {
        let mut parts = SipHasher::<C, D>::new_with_keys(k0, k1);
        parts.write(&msg[..cut]);
        parts.write(&[]);
        parts.write(&msg[cut..]);
        assert_eq!(
            parts.finish128(),
            out,
            "split at {cut} of {} bytes",
            msg.len()
        );
    }
    let mut bytewise = SipHasher::<C, D>::new_with_keys(k0, k1);
    for b in msg {
        bytewise.write(std::slice::from_ref(b));
    }
    assert_eq!(
        bytewise.finish128(),
        out,
        "byte by byte, {} bytes",
        msg.len()
    );
    out
}

fn check_reference<const C: usize, const D: usize>(kind: &str) {
    let key: Vec<u8> = (0u8..16).collect();
    let k0 = u64::from_le_bytes(key[..8].try_into().unwrap());
    let k1 = u64::from_le_bytes(key[8..].try_into().unwrap());
    for row in rows(kind) {
        let msg: Vec<u8> = (0..row.num("n")).map(|i| i as u8).collect();
        let (h1, h2) = sip::<C, D>(k0, k1, &msg);
        let mut out = h1.to_le_bytes().to_vec();
        out.extend(h2.to_le_bytes());
        assert_eq!(out, unhex(row.get("out")), "line {}", row.line);
    }
}

#[test]
fn siphash_2_4_reference_vectors() {
    check_reference::<2, 4>("sip24ref");
}

#[test]
fn siphash_1_3_reference_vectors() {
    check_reference::<1, 3>("sip13ref");
}

#[test]
fn siphash_1_3_with_table_keys() {
    for row in rows("sip13") {
        let msg = unhex(row.get("msg"));
        let key = row.num("key");
        let (h1, h2) = sip::<1, 3>(0, key, &msg);
        assert_eq!(
            (h1, h2),
            (row.num("h1"), row.num("h2")),
            "line {}",
            row.line
        );
        let words = hash(&msg[..], key);
        assert_eq!(
            words,
            Hashes {
                selector: (h1 >> 32) as u32,
                factor: h1 as u32,
                addend: h2 as u32
            }
        );
    }
}

/// Decodes the few escapes that the vectors use in text and char literals.
fn unescape(body: &str) -> String {
    let mut out = String::new();
    let mut rest = body;
    while let Some(at) = rest.find("\\u{") {
        out.push_str(&rest[..at]);
        let end = rest[at..].find('}').unwrap() + at;
        out.push(char::from_u32(u32::from_str_radix(&rest[at + 3..end], 16).unwrap()).unwrap());
        rest = &rest[end + 1..];
    }
    assert!(!rest.contains('\\'), "unhandled escape in {body}");
    out.push_str(rest);
    out
}

fn integer_literal(lit: &str, suffix: &str) -> i128 {
    let digits = lit
        .strip_suffix(suffix)
        .unwrap_or_else(|| panic!("{lit} lacks suffix {suffix}"));
    digits
        .parse::<i128>()
        .unwrap_or_else(|_| digits.parse::<u128>().unwrap() as i128)
}

/// The hash a test checks: the SipHash contract or the fast hash.
trait Scheme {
    fn words<T: ?Sized + FastHash>(value: &T, key: u64) -> Hashes;
}

struct SipScheme;

impl Scheme for SipScheme {
    fn words<T: ?Sized + FastHash>(value: &T, key: u64) -> Hashes {
        hash(value, key)
    }
}

struct FastScheme;

impl Scheme for FastScheme {
    fn words<T: ?Sized + FastHash>(value: &T, key: u64) -> Hashes {
        zelk::fast::hash(value, key)
    }
}

fn typed_words<S: Scheme>(kind: &str, lit: &str, msg: &[u8], key: u64) -> Hashes {
    match kind {
        "str" => {
            let text = std::str::from_utf8(msg).unwrap();
            assert_eq!(
                text,
                unescape(lit.strip_prefix('"').unwrap().strip_suffix('"').unwrap())
            );
            S::words(text, key)
        }
        "bytes" => {
            let body = lit.strip_prefix("b\"").unwrap().strip_suffix('"').unwrap();
            assert_eq!(msg, body.as_bytes());
            S::words(msg, key)
        }
        "char" => {
            let c = char::from_u32(u32::from_le_bytes(msg.try_into().unwrap())).unwrap();
            assert_eq!(
                c.to_string(),
                unescape(lit.strip_prefix('\'').unwrap().strip_suffix('\'').unwrap())
            );
            S::words(&c, key)
        }
        "bool" => {
            let b = match lit {
                "true" => true,
                "false" => false,
                _ => panic!("{lit}"),
            };
            S::words(&b, key)
        }
        integer => integer_words::<S>(integer, lit, msg, key),
    }
}

/// `typed_words` of the integer kinds of the core's rows: the bytes are the
/// value in its stored type (a machine word's in 8 bytes), the literal its
/// digits and suffix.
fn integer_words<S: Scheme>(kind: &str, lit: &str, msg: &[u8], key: u64) -> Hashes {
    macro_rules! integers {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            if kind == $name {
                let value = <$stored>::from_le_bytes(msg.try_into().unwrap()) as $t;
                assert_eq!(value as i128, integer_literal(lit, kind), "{lit}");
                return S::words(&value, key);
            }
        )*};
    }
    zelk_sys::with_integer_kinds!(integers);
    panic!("unknown kind {kind}")
}

/// The core's kinds as the vectors file names them: text and bytes keys
/// `str` and `bytes`, the others by their type.
fn core_kinds() -> std::collections::BTreeSet<String> {
    header::key_kind_rows()
        .into_iter()
        .map(|row| match row.type_name.as_str() {
            "&str" => "str".to_owned(),
            "&[u8]" => "bytes".to_owned(),
            other => other.to_owned(),
        })
        .collect()
}

#[test]
fn words_of_every_key_kind() {
    let mut kinds = std::collections::BTreeSet::new();
    for row in rows("words") {
        let msg = unhex(row.get("msg"));
        let key = row.num("key");
        let kind = row.get("kind");
        let expected = row.words();
        assert_eq!(
            typed_words::<SipScheme>(kind, row.get("lit"), &msg, key),
            expected,
            "line {}",
            row.line
        );
        assert_eq!(hash(&msg[..], key), expected, "line {}: as bytes", row.line);
        kinds.insert(kind.to_string());
    }
    let core = core_kinds();
    assert_eq!(kinds, core, "the kinds with vectors, and the core's kinds");
}

/// The fast hash of bytes of every length around its word boundaries, and
/// of every key kind, as the vectors give them.
#[test]
fn fast_words_of_bytes_and_of_every_key_kind() {
    let rows_of_bytes = rows("fast");
    assert!(rows_of_bytes.len() > 100);
    for row in rows_of_bytes {
        let msg = unhex(row.get("msg"));
        let key = row.num("key");
        assert_eq!(
            zelk::fast::hash(&msg[..], key),
            row.words(),
            "line {}",
            row.line
        );
    }
    let mut kinds = std::collections::BTreeSet::new();
    for row in rows("fastwords") {
        let msg = unhex(row.get("msg"));
        let kind = row.get("kind");
        assert_eq!(
            typed_words::<FastScheme>(kind, row.get("lit"), &msg, row.num("key")),
            row.words(),
            "line {}",
            row.line
        );
        kinds.insert(kind.to_string());
    }
    assert_eq!(
        kinds,
        core_kinds(),
        "the kinds with fast vectors, and the core's kinds"
    );
}

/// A key, found through a borrowed form, hashes like the key type itself.
#[test]
fn borrowed_forms_hash_like_their_keys() {
    let k = 12913932095322966823;
    let bytes: [u8; 5] = *b"hello";
    let forms = [
        hash("hello", k),
        hash(&"hello", k),
        hash(&b"hello"[..], k),
        hash(&bytes, k),
        hash(&&bytes, k),
    ];
    assert!(forms.iter().all(|w| *w == forms[0]), "{forms:?}");
    assert_eq!(hash(&(-1isize), k), hash(&u64::MAX, k));
    assert_eq!(hash(&usize::MAX, k), hash(&u64::MAX, k));
}

/// Feeding an encoding through `zelk_hash` is the same as writing its bytes.
#[test]
fn zelk_hash_writes_the_encoding() {
    fn fed<T: ZelkHash + ?Sized>(value: &T) -> (u64, u64) {
        let mut s = SipHasher13::new_with_keys(0, 99);
        value.zelk_hash(&mut s);
        s.finish128()
    }
    fn bytes(b: &[u8]) -> (u64, u64) {
        let mut s = SipHasher13::new_with_keys(0, 99);
        s.write(b);
        s.finish128()
    }
    assert_eq!(fed(&-1i16), bytes(&[0xff, 0xff]));
    assert_eq!(fed(&256u16), bytes(&[0x00, 0x01]));
    let mut one = [0u8; 16];
    one[0] = 1;
    assert_eq!(fed(&1i128), bytes(&one));
    assert_eq!(fed(&'é'), bytes(&[0xe9, 0, 0, 0]));
    assert_eq!(fed("é"), bytes(&[0xc3, 0xa9]));
    assert_eq!(fed(&false), bytes(&[0]));
    assert_eq!(fed(&5isize), bytes(&[5, 0, 0, 0, 0, 0, 0, 0]));
}

/// Every layout that the generator found places each key where the runtime
/// looks for it, in all four table types.
#[test]
fn generator_layouts_look_up() {
    layouts_look_up::<Sip>("state");
    layouts_look_up::<Fast>("faststate");
}

fn layouts_look_up<H: HashKind>(kind: &str)
where
    str: HashedBy<H>,
    &'static str: HashedBy<H>,
{
    for row in rows(kind) {
        let keys: Vec<&'static str> = match row.get("keys") {
            "" => Vec::new(),
            list => list
                .split('|')
                .map(|k| &*Box::leak(k.to_string().into_boxed_str()))
                .collect(),
        };
        let disps: Vec<(u32, u32)> = match row.get("disps") {
            "" => Vec::new(),
            list => list
                .split(',')
                .map(|d| {
                    let (a, b) = d.split_once(':').unwrap();
                    (a.parse().unwrap(), b.parse().unwrap())
                })
                .collect(),
        };
        let map: Vec<usize> = match row.get("map") {
            "" => Vec::new(),
            list => list.split(',').map(|i| i.parse().unwrap()).collect(),
        };
        assert_eq!(map.len(), keys.len(), "line {}", row.line);
        let key = row.num("key");
        let disps = common::leak(disps);
        let slot_entries = common::leak(map.iter().map(|&i| (keys[i], i)).collect());
        let written = common::leak(keys.iter().enumerate().map(|(i, &k)| (k, i)).collect());
        let idxs = common::leak(map.clone());
        let m = hashed::Map::<_, _, H> {
            key,
            disps,
            entries: slot_entries,
        };
        let om = hashed::OrderedMap::<_, _, H> {
            key,
            disps,
            idxs,
            entries: written,
        };
        let s = hashed::Set::<_, H> {
            map: hashed::Map {
                key,
                disps,
                entries: common::leak(map.iter().map(|&i| (keys[i], ())).collect()),
            },
        };
        let os = hashed::OrderedSet::<_, H> {
            map: hashed::OrderedMap {
                key,
                disps,
                idxs,
                entries: common::leak(keys.iter().map(|&k| (k, ())).collect()),
            },
        };
        for (i, &k) in keys.iter().enumerate() {
            assert_eq!(m.get(k), Some(&i), "line {}: {k}", row.line);
            assert_eq!(om.get(k), Some(&i), "line {}: {k}", row.line);
            assert_eq!(om.get_index_of(k), Some(i), "line {}: {k}", row.line);
            assert!(s.contains(k) && os.contains(k), "line {}: {k}", row.line);
            assert_eq!(os.get_index_of(k), Some(i), "line {}: {k}", row.line);
        }
        for absent in ["", "zz", "a ", "x", "foo1"] {
            if !keys.contains(&absent) {
                assert_eq!(m.get(absent), None, "line {}: {absent:?}", row.line);
                assert_eq!(om.get(absent), None, "line {}: {absent:?}", row.line);
                assert!(
                    !s.contains(absent) && !os.contains(absent),
                    "line {}: {absent:?}",
                    row.line
                );
            }
        }
    }
}

/// The one-pass hash of every key type gives what the streaming state
/// gives for the same bytes: text and byte strings of every length on each
/// side of the 8-byte blocks, arrays of 0 to 33 bytes, and each integer
/// width at its extremes and around the sign and byte boundaries.
#[test]
fn one_pass_hash_matches_the_stream() {
    fn streamed(bytes: &[u8], key: u64) -> Hashes {
        let mut s = SipHasher13::new_with_keys(0, key);
        s.write(bytes);
        let (h1, h2) = s.finish128();
        Hashes {
            selector: (h1 >> 32) as u32,
            factor: h1 as u32,
            addend: h2 as u32,
        }
    }
    let keys = [0, 1, 7, 12913932095322966823, u64::MAX];
    for key in keys {
        let long: Vec<u8> = (0..300u32).map(|i| (i * 131 + 7) as u8).collect();
        for n in (0..=70).chain([127, 128, 255, 256, 257, 300]) {
            let bytes = &long[..n];
            let want = streamed(bytes, key);
            assert_eq!(bytes.zelk_hash_one(key), want, "{n} bytes");
            assert_eq!(hash(bytes, key), want, "{n} bytes");
            let text: String = bytes.iter().map(|&b| char::from(b'a' + b % 26)).collect();
            assert_eq!(
                hash(text.as_str(), key),
                streamed(text.as_bytes(), key),
                "{n} bytes of text"
            );
        }
        macro_rules! arrays {
            ($($n:literal)*) => {$(
                let array: [u8; $n] = core::array::from_fn(|i| (i * 37 + 1) as u8);
                assert_eq!(hash(&array, key), streamed(&array, key), "[u8; {}]", $n);
            )*};
        }
        arrays!(0 1 2 3 4 5 6 7 8 9 15 16 17 24 31 32 33);
        // Every integer kind of the core's rows, hashed as its value in its
        // stored type.
        macro_rules! ints {
            ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
                let bits = <$t>::BITS;
                let mut values: Vec<$t> = vec![<$t>::MIN, <$t>::MAX, 0, 1, 2, <$t>::MAX - 1, <$t>::MIN + 1];
                for shift in (7..bits).step_by(8) {
                    values.push((1 as $t) << shift);
                    values.push(((1 as $t) << shift).wrapping_sub(1));
                }
                for v in values {
                    assert_eq!(hash(&v, key), streamed(&(v as $stored).to_le_bytes(), key), "{} {v}", stringify!($t));
                }
            )*};
        }
        zelk_sys::with_integer_kinds!(ints);
        // Machine words are hashed as 8 bytes on every target.
        for v in [isize::MIN, -1, 0, 1, 255, 256, isize::MAX] {
            assert_eq!(
                hash(&v, key),
                streamed(&(v as i64).to_le_bytes(), key),
                "isize {v}"
            );
        }
        for v in [0, 1, 255, 256, u32::MAX as usize, usize::MAX] {
            assert_eq!(
                hash(&v, key),
                streamed(&(v as u64).to_le_bytes(), key),
                "usize {v}"
            );
        }
        for c in [
            '\0',
            'a',
            '\u{7f}',
            '\u{80}',
            'é',
            '\u{ffff}',
            '\u{10000}',
            char::MAX,
        ] {
            assert_eq!(
                hash(&c, key),
                streamed(&u32::from(c).to_le_bytes(), key),
                "{c:?}"
            );
        }
        assert_eq!(hash(&true, key), streamed(&[1], key));
        assert_eq!(hash(&false, key), streamed(&[0], key));
    }
}

/// The key compare of lookups agrees with `==` at every length the fast
/// paths split on, for a difference at each position.
#[test]
fn key_compare_agrees_with_equality() {
    let base: Vec<u8> = (0..100u8)
        .map(|i| i.wrapping_mul(29).wrapping_add(3))
        .collect();
    for n in 0..=100 {
        let a = &base[..n];
        assert!(a.zelk_eq(&base[..n]), "{n}");
        assert!(!a.zelk_eq(&base[..n.saturating_sub(1)]) || n == 0, "{n}");
        let text = String::from_utf8(a.iter().map(|b| b'a' + b % 26).collect()).unwrap();
        assert!(text.as_str().zelk_eq(&text.clone()), "{n}");
        for at in 0..n {
            let mut b = a.to_vec();
            b[at] ^= 0x80;
            assert!(!a.zelk_eq(&b[..]), "{n} bytes, differing at {at}");
            let mut t = text.clone().into_bytes();
            t[at] = b'A';
            assert!(
                !text.as_str().zelk_eq(std::str::from_utf8(&t).unwrap()),
                "{n} bytes of text, differing at {at}"
            );
        }
    }
}
