//! Lookups in zelk's tables (`zelk::fast`'s, the SipHash contract's and
//! its blobs) against the peers a program would choose
//! instead: std's `HashMap`, `rustc-hash`'s `FxHashMap`, a sorted slice
//! with binary search, a `match` (up to 1,000 keys) and gperf's C (string
//! sets up to 1,000 keys, through the C ABI). The key sets and tables are
//! the build script's; `README.md` says what is measured and how.
//!
//! Run with `taskset -c 2 cargo bench -p zelk_bench --bench lookup`, and
//! with a word as argument (`u32`, `1k str`) for the sets whose label holds
//! it.

use std::collections::HashMap;
use std::fmt::Write as _;
use std::hash::Hash;
use std::hint::black_box;
use std::time::Instant;

use rustc_hash::FxHashMap;
use zelk::ZelkHash;

/// The entry type of the C that gperf writes (its `%struct-type`).
#[repr(C)]
pub struct GperfEntry {
    _name: *const core::ffi::c_char,
    value: core::ffi::c_uint,
}

#[allow(clippy::all, clippy::pedantic)]
mod tables {
    include!(concat!(env!("OUT_DIR"), "/tables.rs"));
}

unsafe extern "C" {
    /// A C function of gperf's signature that returns NULL at once.
    fn zelk_gperf_no_lookup(key: *const core::ffi::c_char, len: usize) -> *const GperfEntry;
}

/// One call through the C ABI and nothing else: the share of the gperf
/// contender's figure that a lookup inlined in Rust does not pay.
#[inline(always)]
fn c_call_alone(key: &str) -> Option<u32> {
    // SAFETY: the function reads nothing and returns NULL.
    unsafe { zelk_gperf_no_lookup(key.as_ptr().cast(), key.len()).as_ref() }.map(|e| e.value)
}

const ROUNDS: usize = 21;
const QUERIES: usize = 400_000;

/// A key type of the benchmark.
trait Query:
    Copy
    + Ord
    + Hash
    + std::fmt::Debug
    + std::borrow::Borrow<Self::Q>
    + zelk::blob::Key<Query = Self::Q>
    + 'static
{
    /// The borrowed form that every contender's lookup takes.
    type Q: ?Sized + Ord + Hash + ZelkHash + zelk::fast::FastHash;
    fn q(&self) -> &Self::Q;
    /// The keys of one of the build script's data files.
    fn parse(data: &'static str) -> Vec<Self>;
    /// `queries` copied, in order, into memory of their own: no query
    /// shares its bytes with a key of any table, as a program's queries,
    /// read from its input, do not.
    fn copied(queries: &[Self]) -> Vec<Self>;
}

macro_rules! integer_query {
    ($($t:ty),*) => {$(
        impl Query for $t {
            type Q = $t;
            #[inline(always)]
            fn q(&self) -> &$t {
                self
            }
            fn parse(data: &'static str) -> Vec<$t> {
                data.lines().map(|l| l.parse().unwrap()).collect()
            }
            fn copied(queries: &[$t]) -> Vec<$t> {
                queries.to_vec()
            }
        }
    )*};
}
integer_query!(u32, u64);

impl Query for &'static str {
    type Q = str;
    #[inline(always)]
    fn q(&self) -> &str {
        self
    }
    fn parse(data: &'static str) -> Vec<&'static str> {
        data.lines().collect()
    }
    fn copied(queries: &[&'static str]) -> Vec<&'static str> {
        let arena: &'static str = queries.concat().leak();
        let mut at = 0;
        queries
            .iter()
            .map(|q| {
                at += q.len();
                &arena[at - q.len()..at]
            })
            .collect()
    }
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

/// `QUERIES` queries drawn at random from `from`, in an arena of their own.
fn stream<K: Query>(from: &[K], seed: u64) -> Vec<K> {
    let mut rng = Rng(seed);
    K::copied(
        &(0..QUERIES)
            .map(|_| from[rng.below(from.len())])
            .collect::<Vec<_>>(),
    )
}

/// The keys with their positions, the values of every table.
fn positions<K: Query>(keys: &[K]) -> impl Iterator<Item = (K, u32)> + '_ {
    keys.iter().copied().zip(0u32..)
}

/// Nanoseconds per call of `f` over one pass of `queries`. `f` is
/// monomorphised into this loop, so that its lookup is inlined here as in
/// a program (`check-inlining` checks it in the binary).
#[inline(never)]
fn pass<K: Copy, R>(queries: &[K], f: impl Fn(K) -> R) -> f64 {
    let start = Instant::now();
    for &q in queries {
        black_box(f(black_box(q)));
    }
    start.elapsed().as_nanos() as f64 / queries.len() as f64
}

/// One timing: a contender on the hits or on the misses.
struct Job<'a> {
    contender: &'static str,
    hits: bool,
    run: Box<dyn Fn() -> f64 + 'a>,
}

/// The contenders of one key set, each checked on every key and every
/// miss before it is timed.
struct Contenders<'a, K> {
    label: &'static str,
    keys: &'a [K],
    misses: &'a [K],
    hit_queries: &'a [K],
    miss_queries: &'a [K],
    jobs: Vec<Job<'a>>,
}

impl<'a, K: Query> Contenders<'a, K> {
    /// A lookup, timed on hits and on misses.
    fn add(&mut self, contender: &'static str, get: impl Fn(K) -> Option<u32> + Copy + 'a) {
        for (k, i) in positions(self.keys) {
            assert_eq!(get(k), Some(i), "{contender} on {k:?}");
        }
        for &k in self.misses {
            assert_eq!(get(k), None, "{contender} on {k:?}");
        }
        self.time(contender, true, get);
        self.time(contender, false, get);
    }

    /// A part of a lookup, such as the hash alone, timed on the hits.
    fn add_part<R>(&mut self, part: &'static str, f: impl Fn(K) -> R + Copy + 'a) {
        self.time(part, true, f);
    }

    fn time<R>(&mut self, contender: &'static str, hits: bool, f: impl Fn(K) -> R + Copy + 'a) {
        let queries = if hits {
            self.hit_queries
        } else {
            self.miss_queries
        };
        self.jobs.push(Job {
            contender,
            hits,
            run: Box::new(move || pass(queries, f)),
        });
    }

    /// One warm pass of every job, then `ROUNDS` rounds of all of them,
    /// round `r` starting at job `r`, so that no contender always runs
    /// first (or after the same neighbour).
    fn run(self) -> KeySetTimes {
        for job in &self.jobs {
            (job.run)();
        }
        let n = self.jobs.len();
        let mut times = vec![Vec::with_capacity(ROUNDS); n];
        for round in 0..ROUNDS {
            for j in (0..n).map(|j| (round + j) % n) {
                times[j].push((self.jobs[j].run)());
            }
        }
        KeySetTimes {
            label: self.label,
            timings: self
                .jobs
                .iter()
                .zip(times)
                .map(|(job, t)| Timing::of(job, t))
                .collect(),
        }
    }
}

/// The figures of one job.
struct Timing {
    contender: &'static str,
    hits: bool,
    median: f64,
    min: f64,
    max: f64,
}

impl Timing {
    fn of(job: &Job<'_>, mut times: Vec<f64>) -> Self {
        times.sort_by(f64::total_cmp);
        Timing {
            contender: job.contender,
            hits: job.hits,
            median: times[times.len() / 2],
            min: times[0],
            max: times[times.len() - 1],
        }
    }
}

struct KeySetTimes {
    label: &'static str,
    timings: Vec<Timing>,
}

impl KeySetTimes {
    fn get(&self, contender: &str, hits: bool) -> Option<&Timing> {
        self.timings
            .iter()
            .find(|t| t.contender == contender && t.hits == hits)
    }

    /// The contenders in the order they were added.
    fn contenders(&self) -> Vec<&'static str> {
        let mut names: Vec<&'static str> = Vec::new();
        for t in &self.timings {
            if !names.contains(&t.contender) {
                names.push(t.contender);
            }
        }
        names
    }
}

// `each_key_set!`.
include!(concat!(env!("OUT_DIR"), "/sets.rs"));

/// The contenders that only some key sets have.
macro_rules! extra {
    ($c:ident, $t:ident, by_match) => {
        $c.add(
            "match",
            #[inline(always)]
            |q: $t::Key| $t::by_match(q.q()),
        );
    };
    ($c:ident, $t:ident, gperf) => {
        $c.add(
            "gperf (C ABI)",
            #[inline(always)]
            |q: $t::Key| $t::gperf(q),
        );
        $c.add_part(
            "C call alone",
            #[inline(always)]
            |q: $t::Key| c_call_alone(q),
        );
    };
}

/// Times every contender on the key set `tables::$set`. Each lookup is a
/// closure over the set's `static`, so that the compiler sees the table's
/// sizes as a program's lookup does.
macro_rules! key_set {
    ($wanted:ident, $rows:ident, $set:ident $(, $extra:ident)*) => {{
        use tables::$set as t;
        if $wanted(t::LABEL) {
        let keys: Vec<t::Key> = Query::parse(t::KEYS);
        let misses: Vec<t::Key> = Query::parse(t::MISSES);
        let hit_queries = stream(&keys, 0x2545_f491_4f6c_dd1d);
        let miss_queries = stream(&misses, 0x9e37_79b9_7f4a_7c15);
        let std_map: HashMap<t::Key, u32> = positions(&keys).collect();
        let fx_map: FxHashMap<t::Key, u32> = positions(&keys).collect();
        let mut sorted: Vec<(t::Key, u32)> = positions(&keys).collect();
        sorted.sort_unstable();
        let sorted = &sorted[..];
        // The same blob read at run time into memory of its own, every
        // entry checked, as a program that ships its data beside itself
        // reads it: its sizes are no constants.
        let owned = zelk::blob::Map::<t::Key, u32, Vec<u8>>::from_bytes(t::BLOB.as_bytes().to_vec())
            .expect("the blob passes from_bytes");
        let mut c = Contenders {
            label: t::LABEL,
            keys: &keys,
            misses: &misses,
            hit_queries: &hit_queries,
            miss_queries: &miss_queries,
            jobs: Vec::new(),
        };
        c.add("zelk::fast", #[inline(always)] |q: t::Key| t::FAST.get(q.q()).copied());
        c.add("zelk", #[inline(always)] |q: t::Key| t::ZELK.get(q.q()).copied());
        c.add("zelk::blob", #[inline(always)] |q: t::Key| t::BLOB.get(q.q()));
        c.add("zelk::blob owned", #[inline(always)] |q: t::Key| owned.get(q.q()));
        c.add("HashMap", #[inline(always)] |q: t::Key| std_map.get(q.q()).copied());
        c.add("FxHashMap", #[inline(always)] |q: t::Key| fx_map.get(q.q()).copied());
        c.add("binary search", #[inline(always)] |q: t::Key| {
            sorted
                .binary_search_by(|(k, _)| k.q().cmp(q.q()))
                .ok()
                .map(|i| sorted[i].1)
        });
        $(extra!(c, t, $extra);)*
        c.add_part("SipHash alone", #[inline(always)] |q: t::Key| zelk::hash(q.q(), t::ZELK.key));
        c.add_part("fast hash alone", #[inline(always)] |q: t::Key| zelk::fast::hash(q.q(), t::FAST.key));
        $rows.push(c.run());
        }
    }};
}

fn main() {
    let only: Option<String> = std::env::args().skip(1).find(|a| !a.starts_with('-'));
    let wanted = |label: &str| only.as_deref().is_none_or(|o| label.contains(o));
    let mut rows = Vec::new();
    each_key_set!(wanted, rows);
    print!("{}", report(&rows));
}

/// The contenders whose figures are divided by the peers'.
fn is_zelk(contender: &str) -> bool {
    contender.starts_with("zelk")
}

fn report(rows: &[KeySetTimes]) -> String {
    let mut out = String::new();
    let _ = writeln!(
        out,
        "ns per lookup: median [min-max] of {ROUNDS} interleaved rounds of {QUERIES} random queries"
    );
    let _ = writeln!(
        out,
        "{:<15} {:<16} {:>20} {:>20}",
        "keys", "contender", "hits", "misses"
    );
    let cell = |t: Option<&Timing>| {
        t.map_or_else(String::new, |t| {
            format!("{:.1} [{:.1}-{:.1}]", t.median, t.min, t.max)
        })
    };
    for r in rows {
        for c in r.contenders() {
            let _ = writeln!(
                out,
                "{:<15} {:<16} {:>20} {:>20}",
                r.label,
                c,
                cell(r.get(c, true)),
                cell(r.get(c, false))
            );
        }
    }
    let _ = writeln!(out, "\nratios of the medians");
    let _ = writeln!(
        out,
        "{:<15} {:<16} {:>14} {:>14} {:>14} {:>14}",
        "keys", "table", "hits/Fx", "misses/Fx", "hits/gperf", "misses/gperf"
    );
    let ratio = |r: &KeySetTimes, c: &str, peer: &str, hits: bool| match (
        r.get(c, hits),
        r.get(peer, hits),
    ) {
        (Some(a), Some(b)) => format!("{:.2}", a.median / b.median),
        _ => "-".to_string(),
    };
    for r in rows {
        for c in r.contenders().into_iter().filter(|c| is_zelk(c)) {
            let _ = writeln!(
                out,
                "{:<15} {:<16} {:>14} {:>14} {:>14} {:>14}",
                r.label,
                c,
                ratio(r, c, "FxHashMap", true),
                ratio(r, c, "FxHashMap", false),
                ratio(r, c, "gperf (C ABI)", true),
                ratio(r, c, "gperf (C ABI)", false),
            );
        }
    }
    out
}
