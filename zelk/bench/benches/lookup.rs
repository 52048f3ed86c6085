//! Lookups in a `zelk_map!` of string keys against std's `HashMap` (default
//! hasher), a `match` on the keys and `binary_search` on a sorted slice, for
//! 1,000 and 100,000 keys, hits and misses. Prints nanoseconds per lookup.
//!
//! Run with `cargo bench -p zelk_bench`.

use std::collections::HashMap;
use std::hint::black_box;
use std::time::{Duration, Instant};

#[allow(clippy::all)]
mod tables {
    include!(concat!(env!("OUT_DIR"), "/tables.rs"));
}

/// The shortest time one measurement runs, and how many measurements are
/// taken; the fastest is reported, as the one least disturbed.
const MIN_TIME: Duration = Duration::from_millis(200);
const RUNS: usize = 7;

/// Nanoseconds per lookup of `lookup` over all of `queries`, which must
/// all give `expect_hit`.
fn measure(queries: &[&str], expect_hit: bool, lookup: impl Fn(&str) -> Option<u32>) -> f64 {
    for q in queries {
        assert_eq!(lookup(q).is_some(), expect_hit, "{q:?}");
    }
    let mut best = f64::INFINITY;
    for _ in 0..RUNS {
        let start = Instant::now();
        let mut done = 0usize;
        while start.elapsed() < MIN_TIME {
            for q in queries {
                black_box(lookup(black_box(q)));
            }
            done += queries.len();
        }
        best = best.min(start.elapsed().as_nanos() as f64 / done as f64);
    }
    best
}

/// A fixed shuffle, so that consecutive queries do not hit neighbouring
/// entries.
fn shuffled(words: &[&'static str]) -> Vec<&'static str> {
    let mut out = words.to_vec();
    let mut state = 0x2545_f491_4f6c_dd1du64;
    for i in (1..out.len()).rev() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        out.swap(i, (state % (i as u64 + 1)) as usize);
    }
    out
}

fn bench(
    n: usize,
    keys: &[&'static str],
    misses: &[&'static str],
    table: &'static zelk::Map<&'static str, u32>,
    by_match: fn(&str) -> Option<u32>,
) {
    assert_eq!((keys.len(), table.len()), (n, n));
    let hash_map: HashMap<&str, u32> = keys.iter().enumerate().map(|(i, k)| (*k, i as u32)).collect();
    let mut sorted: Vec<(&str, u32)> = keys.iter().enumerate().map(|(i, k)| (*k, i as u32)).collect();
    sorted.sort_unstable();
    let search = |q: &str| sorted.binary_search_by(|(k, _)| (*k).cmp(q)).ok().map(|i| sorted[i].1);
    for (case, queries, hit) in [("hits", shuffled(keys), true), ("misses", shuffled(misses), false)] {
        let zelk = measure(&queries, hit, |q| table.get(q).copied());
        let std = measure(&queries, hit, |q| hash_map.get(q).copied());
        let matched = measure(&queries, hit, by_match);
        let binary = measure(&queries, hit, search);
        println!(
            "{n:>7} {case:<6} {zelk:>10.1} {std:>10.1} {matched:>10.1} {binary:>14.1} {:>12.2} {:>14.2}",
            zelk / std,
            zelk / binary
        );
    }
}

fn main() {
    println!("ns per lookup (fastest of {RUNS} runs of at least {} ms each)", MIN_TIME.as_millis());
    println!(
        "{:>7} {:<6} {:>10} {:>10} {:>10} {:>14} {:>12} {:>14}",
        "keys", "case", "zelk::Map", "HashMap", "match", "binary_search", "zelk/HashMap", "zelk/bsearch"
    );
    bench(1_000, tables::n1000::KEYS, tables::n1000::MISSES, &tables::n1000::ZELK, tables::n1000::by_match);
    bench(100_000, tables::n100000::KEYS, tables::n100000::MISSES, &tables::n100000::ZELK, tables::n100000::by_match);
}
