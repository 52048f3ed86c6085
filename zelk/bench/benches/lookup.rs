//! Lookups in tables built by the real `zelk_map!` against std's `HashMap`
//! (default hasher), `binary_search` on a sorted slice and, for 1,000 keys, a
//! `match` on the keys, and `zelk::blob::Map` over the same table as a blob
//! of `zelk_build::blob` (included with `include_bytes!`, and the same
//! bytes read into a `Vec<u8>` by `from_bytes`, "owned"); and the cost of
//! hashing one key with `zelk::hash`
//! against std's `DefaultHasher`. Key kinds: `u32`, `u64` and strings of
//! 4–8, 3–18 and 16–32 bytes; sizes 1,000, 10,000 and 100,000 entries.
//!
//! Every figure is the median, over 21 rounds, of the nanoseconds per
//! operation of one pass over 400,000 queries drawn at random from the
//! keys (hits) or from keys that the table does not hold (misses). The
//! rounds interleave the contenders, so that a change of load on the
//! machine touches them all alike.
//!
//! Run with `taskset -c 2 cargo bench -p zelk_bench --bench lookup`.

use std::collections::hash_map::DefaultHasher;
use std::collections::HashMap;
use std::fmt::Write as _;
use std::hash::{Hash, Hasher};
use std::hint::black_box;
use std::time::Instant;

use zelk::{displace, Map, ZelkHash};

#[allow(clippy::all)]
mod tables {
    include!(concat!(env!("OUT_DIR"), "/tables.rs"));
}

const ROUNDS: usize = 21;
const QUERIES: usize = 400_000;

/// A key kind of the benchmark, with each operation written as a program
/// would write it for that kind.
trait Query: Copy + Ord + Hash + ZelkHash + zelk::blob::Key + std::fmt::Debug + 'static {
    fn get(m: &Map<Self, u32>, q: Self) -> Option<u32>;
    fn blob_get<B: AsRef<[u8]>>(m: &zelk::blob::Map<Self, u32, B>, q: Self) -> Option<u32>;
    /// The keys again, in memory of their own: a string key's literal is
    /// the table's own (rustc merges equal literals), so a hit on the
    /// keys themselves compares the query's bytes with themselves, one
    /// cache miss fewer than a program's query from its input has.
    fn detached(keys: &'static [Self]) -> &'static [Self] {
        keys
    }
    fn words(q: Self, key: u64) -> zelk::Hashes;
    /// A word read from the stored key, so that the loads-only lookup
    /// loads the entry's key as a lookup does.
    fn word(&self) -> u32;
}

impl Query for u32 {
    #[inline(always)]
    fn get(m: &Map<u32, u32>, q: u32) -> Option<u32> {
        m.get(&q).copied()
    }
    #[inline(always)]
    fn blob_get<B: AsRef<[u8]>>(m: &zelk::blob::Map<u32, u32, B>, q: u32) -> Option<u32> {
        m.get(&q)
    }
    #[inline(always)]
    fn words(q: u32, key: u64) -> zelk::Hashes {
        zelk::hash(&q, key)
    }
    #[inline(always)]
    fn word(&self) -> u32 {
        *self
    }
}

impl Query for u64 {
    #[inline(always)]
    fn get(m: &Map<u64, u32>, q: u64) -> Option<u32> {
        m.get(&q).copied()
    }
    #[inline(always)]
    fn blob_get<B: AsRef<[u8]>>(m: &zelk::blob::Map<u64, u32, B>, q: u64) -> Option<u32> {
        m.get(&q)
    }
    #[inline(always)]
    fn words(q: u64, key: u64) -> zelk::Hashes {
        zelk::hash(&q, key)
    }
    #[inline(always)]
    fn word(&self) -> u32 {
        *self as u32
    }
}

impl Query for &'static str {
    #[inline(always)]
    fn get(m: &Map<&'static str, u32>, q: &'static str) -> Option<u32> {
        m.get(q).copied()
    }
    #[inline(always)]
    fn blob_get<B: AsRef<[u8]>>(
        m: &zelk::blob::Map<&'static str, u32, B>,
        q: &'static str,
    ) -> Option<u32> {
        m.get(q)
    }
    fn detached(keys: &'static [Self]) -> &'static [Self] {
        let text: &'static str = keys.concat().leak();
        let mut at = 0;
        let copies: Vec<&'static str> = keys
            .iter()
            .map(|k| {
                at += k.len();
                &text[at - k.len()..at]
            })
            .collect();
        copies.leak()
    }
    #[inline(always)]
    fn words(q: &'static str, key: u64) -> zelk::Hashes {
        zelk::hash(q, key)
    }
    #[inline(always)]
    fn word(&self) -> u32 {
        self.len() as u32
    }
}

/// What a lookup costs at least with the table's layout: the hash, the
/// displacement pair and the entry's key and value loaded, but no compare.
#[inline(always)]
fn loads_only<K: Query>(m: &Map<K, u32>, q: K) -> u32 {
    let h = K::words(q, m.key);
    let (first, second) = m.disps[(h.selector % m.disps.len() as u32) as usize];
    let entry =
        &m.entries[(displace(h.factor, h.addend, first, second) % m.entries.len() as u32) as usize];
    entry.1 ^ entry.0.word()
}

#[inline(always)]
fn std_hash<K: Hash>(q: K) -> u64 {
    let mut h = DefaultHasher::new();
    q.hash(&mut h);
    h.finish()
}

/// A small deterministic generator for the query streams.
struct Rng(u64);

impl Rng {
    fn below(&mut self, n: usize) -> usize {
        self.0 ^= self.0 << 13;
        self.0 ^= self.0 >> 7;
        self.0 ^= self.0 << 17;
        (self.0 % n as u64) as usize
    }
}

fn stream<K: Copy>(from: &[K], seed: u64) -> Vec<K> {
    let mut rng = Rng(seed);
    (0..QUERIES).map(|_| from[rng.below(from.len())]).collect()
}

/// Nanoseconds per call of `f` over one pass of `queries`; `f` is
/// monomorphised into the loop, so that the lookup is inlined as it would
/// be in a program.
#[inline(never)]
fn pass<K: Copy, R>(queries: &[K], f: impl Fn(K) -> R) -> f64 {
    let start = Instant::now();
    for &q in queries {
        black_box(f(black_box(q)));
    }
    start.elapsed().as_nanos() as f64 / queries.len() as f64
}

type Contender<'a> = (&'static str, Box<dyn Fn() -> f64 + 'a>);

fn medians(contenders: &[Contender<'_>]) -> Vec<f64> {
    let mut times = vec![Vec::with_capacity(ROUNDS); contenders.len()];
    for _ in 0..ROUNDS {
        for (c, t) in contenders.iter().zip(&mut times) {
            t.push((c.1)());
        }
    }
    times
        .into_iter()
        .map(|mut t| {
            t.sort_by(f64::total_cmp);
            t[ROUNDS / 2]
        })
        .collect()
}

/// The medians of one table, by column.
struct Row {
    kind: &'static str,
    n: usize,
    cols: Vec<(&'static str, f64)>,
}

impl Row {
    fn get(&self, name: &str) -> f64 {
        self.cols
            .iter()
            .find(|(c, _)| *c == name)
            .map_or(f64::NAN, |&(_, t)| t)
    }
}

/// Times every contender on one table. `direct` looks up in the table's
/// `static` by name, as programs do, which lets the compiler see the
/// table's sizes as constants; `&Map` is the same table behind a reference
/// that hides them.
// Each direct lookup is a closure over its `static`, so that the compiler
// sees the table's sizes: one argument each.
#[allow(clippy::too_many_arguments)]
fn bench<K: Query>(
    kind: &'static str,
    keys: &'static [K],
    misses: &'static [K],
    table: &'static Map<K, u32>,
    direct: impl Fn(K) -> Option<u32> + Copy,
    direct_loads: impl Fn(K) -> u32 + Copy,
    blob: impl Fn(K) -> Option<u32> + Copy,
    blob_bytes: &'static [u8],
    by_match: Option<fn(&K) -> Option<u32>>,
) -> Row {
    // The same blob read at run time into memory of its own, every entry
    // checked, as a program that ships its data beside itself reads it.
    let owned = zelk::blob::Map::<K, u32, Vec<u8>>::from_bytes(blob_bytes.to_vec())
        .expect("the blob passes from_bytes");
    let owned = |q: K| K::blob_get(black_box(&owned), q);
    // The static blob behind a reference that hides its sizes, as `&Map`
    // is the source table's.
    let by_ref_blob: &zelk::blob::Map<K, u32> =
        black_box(&*Box::leak(Box::new(zelk::blob::Map::new(blob_bytes))));
    let by_ref_blob = |q: K| K::blob_get(by_ref_blob, q);
    let n = keys.len();
    assert_eq!(table.len(), n);
    let hash_map: HashMap<K, u32> = keys
        .iter()
        .enumerate()
        .map(|(i, &k)| (k, i as u32))
        .collect();
    let mut sorted: Vec<(K, u32)> = keys
        .iter()
        .enumerate()
        .map(|(i, &k)| (k, i as u32))
        .collect();
    sorted.sort_unstable();
    let search = |q: K| {
        sorted
            .binary_search_by(|(k, _)| k.cmp(&q))
            .ok()
            .map(|i| sorted[i].1)
    };
    let hits = stream(keys, 0x2545_f491_4f6c_dd1d);
    let detached = stream(K::detached(keys), 0x2545_f491_4f6c_dd1d);
    let miss = stream(misses, 0x9e37_79b9_7f4a_7c15);
    let by_ref: &Map<K, u32> = black_box(table);
    let hash_key = table.key;

    for (i, &k) in keys.iter().enumerate() {
        let want = Some(i as u32);
        assert_eq!(
            (
                direct(k),
                K::get(by_ref, k),
                hash_map.get(&k).copied(),
                search(k)
            ),
            (want, want, want, want)
        );
        assert!(by_match.is_none_or(|f| f(&k) == want), "{k:?}");
        assert_eq!(blob(k), want, "{k:?}");
        assert_eq!((owned(k), by_ref_blob(k)), (want, want), "{k:?}");
    }
    for &k in misses {
        assert_eq!(
            (direct(k), K::get(by_ref, k), hash_map.get(&k), search(k)),
            (None, None, None, None)
        );
        assert!(by_match.is_none_or(|f| f(&k).is_none()), "{k:?}");
        assert_eq!(blob(k), None, "{k:?}");
        assert_eq!((owned(k), by_ref_blob(k)), (None, None), "{k:?}");
    }

    let (h, m, d) = (&hits[..], &miss[..], &detached[..]);
    let mut contenders: Vec<Contender<'_>> = vec![
        ("zelk hit", Box::new(|| pass(h, direct))),
        ("zelk miss", Box::new(|| pass(m, direct))),
        ("blob hit", Box::new(|| pass(h, blob))),
        ("blob miss", Box::new(|| pass(m, blob))),
        ("owned hit", Box::new(|| pass(h, owned))),
        ("owned miss", Box::new(|| pass(m, owned))),
        ("&blob hit", Box::new(|| pass(h, by_ref_blob))),
        ("&blob miss", Box::new(|| pass(m, by_ref_blob))),
        ("zelk hit'", Box::new(|| pass(d, direct))),
        ("blob hit'", Box::new(|| pass(d, blob))),
        ("&Map hit", Box::new(|| pass(h, |q| K::get(by_ref, q)))),
        ("&Map miss", Box::new(|| pass(m, |q| K::get(by_ref, q)))),
        (
            "HashMap hit",
            Box::new(|| pass(h, |q| hash_map.get(&q).copied())),
        ),
        (
            "HashMap miss",
            Box::new(|| pass(m, |q| hash_map.get(&q).copied())),
        ),
        ("bsearch hit", Box::new(|| pass(h, search))),
        ("bsearch miss", Box::new(|| pass(m, search))),
        ("loads hit", Box::new(|| pass(h, direct_loads))),
        ("loads miss", Box::new(|| pass(m, direct_loads))),
        ("sip hit", Box::new(|| pass(h, |q| K::words(q, hash_key)))),
        ("sip miss", Box::new(|| pass(m, |q| K::words(q, hash_key)))),
        ("std hash", Box::new(|| pass(h, std_hash::<K>))),
    ];
    if let Some(f) = by_match {
        contenders.push(("match hit", Box::new(move || pass(h, |q| f(&q)))));
        contenders.push(("match miss", Box::new(move || pass(m, |q| f(&q)))));
    }
    let times = medians(&contenders);
    Row {
        kind,
        n,
        cols: contenders.iter().map(|c| c.0).zip(times).collect(),
    }
}

macro_rules! bench_kind {
    ($rows:ident, $kind:ident, $label:expr) => {{
        use tables::$kind::{n1000, n10000, n100000};
        $rows.push(bench(
            $label,
            n1000::KEYS,
            n1000::MISSES,
            &n1000::ZELK,
            |q| Query::get(&n1000::ZELK, q),
            |q| loads_only(&n1000::ZELK, q),
            |q| Query::blob_get(&n1000::BLOB, q),
            n1000::BLOB.as_bytes(),
            n1000::BY_MATCH,
        ));
        $rows.push(bench(
            $label,
            n10000::KEYS,
            n10000::MISSES,
            &n10000::ZELK,
            |q| Query::get(&n10000::ZELK, q),
            |q| loads_only(&n10000::ZELK, q),
            |q| Query::blob_get(&n10000::BLOB, q),
            n10000::BLOB.as_bytes(),
            n10000::BY_MATCH,
        ));
        $rows.push(bench(
            $label,
            n100000::KEYS,
            n100000::MISSES,
            &n100000::ZELK,
            |q| Query::get(&n100000::ZELK, q),
            |q| loads_only(&n100000::ZELK, q),
            |q| Query::blob_get(&n100000::BLOB, q),
            n100000::BLOB.as_bytes(),
            n100000::BY_MATCH,
        ));
    }};
}

fn main() {
    let only: Option<String> = std::env::args().skip(1).find(|a| !a.starts_with('-'));
    let wanted = |label: &str| only.as_deref().is_none_or(|o| label.contains(o));
    let mut rows = Vec::new();
    if wanted("u32") {
        bench_kind!(rows, u32, "u32");
    }
    if wanted("u64") {
        bench_kind!(rows, u64, "u64");
    }
    if wanted("str 4-8") {
        bench_kind!(rows, str_4_8, "str 4-8");
    }
    if wanted("str 3-18") {
        bench_kind!(rows, str_3_18, "str 3-18");
    }
    if wanted("str 16-32") {
        bench_kind!(rows, str_16_32, "str 16-32");
    }
    print!("{}", report(&rows));
}

fn report(rows: &[Row]) -> String {
    let mut out = String::new();
    let _ = writeln!(
        out,
        "ns per operation, median of {ROUNDS} rounds of {QUERIES} queries in random order"
    );
    let Some(first) = rows.first() else {
        return out;
    };
    let _ = write!(out, "{:<10} {:>7}", "keys", "entries");
    let names: Vec<&str> = first.cols.iter().map(|c| c.0).collect();
    let mut columns: Vec<&str> = names.clone();
    columns.extend(
        ["match hit", "match miss"]
            .iter()
            .filter(|c| !names.contains(c)),
    );
    for c in &columns {
        let _ = write!(out, " {c:>12}");
    }
    let _ = writeln!(out);
    for r in rows {
        let _ = write!(out, "{:<10} {:>7}", r.kind, r.n);
        for c in &columns {
            let t = r.get(c);
            if t.is_finite() {
                let _ = write!(out, " {t:>12.1}");
            } else {
                let _ = write!(out, " {:>12}", "-");
            }
        }
        let _ = writeln!(out);
    }
    let _ = writeln!(out, "\nratios against the targets");
    let _ = writeln!(
        out,
        "(\"loads\": the bound that the layout sets, a lookup that does the same loads with no compare)"
    );
    let _ = writeln!(
        out,
        "{:<10} {:>7} {:>16} {:>14} {:>15} {:>11} {:>16} {:>17} {:>18} {:>14} {:>15}",
        "keys",
        "entries",
        "sip/std (<=1.8)",
        "hit/sip (1k)",
        "miss/sip (1k)",
        "loads/sip",
        "hit/HashMap",
        "miss/HashMap",
        "loads miss/HashMap",
        "hit/bsearch",
        "miss/bsearch"
    );
    for r in rows {
        let small = r.n <= 1_000;
        let large = r.n >= 100_000;
        let cell = |v: f64, limit: f64, applies: bool| {
            if applies {
                format!("{v:.2} {}", if v <= limit { "ok" } else { "NO" })
            } else {
                format!("{v:.2}")
            }
        };
        let int_keys = r.kind.starts_with('u');
        let vs_bsearch = if int_keys {
            r.n >= 10_000
        } else {
            r.n >= 1_000
        };
        let _ = writeln!(
            out,
            "{:<10} {:>7} {:>16} {:>14} {:>15} {:>11} {:>16} {:>17} {:>18} {:>14} {:>15}",
            r.kind,
            r.n,
            cell(r.get("sip hit") / r.get("std hash"), 1.8, true),
            cell(r.get("zelk hit") / r.get("sip hit"), 1.2, small),
            cell(r.get("zelk miss") / r.get("sip miss"), 1.2, small),
            format!("{:.2}", r.get("loads hit") / r.get("sip hit")),
            cell(r.get("zelk hit") / r.get("HashMap hit"), 1.0, large),
            cell(r.get("zelk miss") / r.get("HashMap miss"), 1.3, large),
            format!("{:.2}", r.get("loads miss") / r.get("HashMap miss")),
            cell(r.get("zelk hit") / r.get("bsearch hit"), 1.0, vs_bsearch),
            cell(r.get("zelk miss") / r.get("bsearch miss"), 1.0, vs_bsearch),
        );
    }
    let _ = writeln!(
        out,
        "\nzelk::blob::Map against zelk::Map on the same table (target <= 1.2); hit': queries\n\
         that are copies of the keys, not the table's own literals (see Query::detached)"
    );
    let _ = writeln!(
        out,
        "{:<10} {:>7} {:>16} {:>16} {:>16}",
        "keys", "entries", "blob/zelk hit", "blob/zelk miss", "blob/zelk hit'"
    );
    for r in rows {
        let cell = |v: f64| format!("{v:.2} {}", if v <= 1.2 { "ok" } else { "NO" });
        let _ = writeln!(
            out,
            "{:<10} {:>7} {:>16} {:>16} {:>16}",
            r.kind,
            r.n,
            cell(r.get("blob hit") / r.get("zelk hit")),
            cell(r.get("blob miss") / r.get("zelk miss")),
            cell(r.get("blob hit'") / r.get("zelk hit'")),
        );
    }
    out
}
