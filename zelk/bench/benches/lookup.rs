//! Lookups in a `zelk_map!` of string keys against std's `HashMap` (default
//! hasher), a `match` on the keys and `binary_search` on a sorted slice, for
//! 1,000 and 100,000 keys, hits and misses. Prints nanoseconds per lookup.
//! The tables come from the real `zelk_map!`, written by the build script;
//! the 100,000-key `match` is split by length and first byte, because rustc
//! cannot compile it as one flat `match`.
//!
//! Run with `cargo bench -p zelk_bench`.

use std::collections::HashMap;
use std::hint::black_box;
use std::time::{Duration, Instant};

#[allow(clippy::all)]
mod tables {
    include!(concat!(env!("OUT_DIR"), "/tables.rs"));
}

/// The shortest time one measurement runs, and how many rounds are taken.
/// Each round measures every contender once, so that a change of load on
/// the machine touches them all alike; the fastest round counts, as the one
/// least disturbed.
const MIN_TIME: Duration = Duration::from_millis(100);
const ROUNDS: usize = 9;
const CHUNK: usize = 200;

/// One contender: times its lookups over the queries, or checks them.
type Contender<'a> = Box<dyn Fn(&[&str], Mode) -> f64 + 'a>;

#[derive(Clone, Copy)]
enum Mode {
    Check { hit: bool },
    Time,
}

/// Nanoseconds per lookup of each contender over all of `queries`, after
/// checking that every query gives `hit`.
fn measure(queries: &[&str], hit: bool, contenders: &[Contender<'_>]) -> Vec<f64> {
    for c in contenders {
        c(queries, Mode::Check { hit });
    }
    let mut best = vec![f64::INFINITY; contenders.len()];
    for _ in 0..ROUNDS {
        for (c, best) in contenders.iter().zip(&mut best) {
            *best = best.min(c(queries, Mode::Time));
        }
    }
    best
}

/// The loop of one contender; generic, so that the lookup is inlined into
/// it as it would be in a program.
fn run<F: Fn(&str) -> Option<u32>>(queries: &[&str], mode: Mode, lookup: F) -> f64 {
    if let Mode::Check { hit } = mode {
        for q in queries {
            assert_eq!(lookup(q).is_some(), hit, "{q:?}");
        }
        return 0.0;
    }
    let start = Instant::now();
    let mut done = 0usize;
    // Small chunks, so that a slow contender stops soon after the time is up.
    for chunk in queries.chunks(CHUNK).cycle() {
        for q in chunk {
            black_box(lookup(black_box(q)));
        }
        done += chunk.len();
        if start.elapsed() >= MIN_TIME {
            break;
        }
    }
    start.elapsed().as_nanos() as f64 / done as f64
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

/// Times the contenders on one table size. `direct` looks up in the table's
/// `static` by name, as programs do, which lets the compiler see the table's
/// sizes as constants; `table` is the same table behind a reference, which
/// hides them.
fn bench(
    n: usize,
    keys: &[&'static str],
    misses: &[&'static str],
    direct: impl Fn(&str) -> Option<u32> + Copy,
    table: &zelk::Map<&'static str, u32>,
    by_match: fn(&str) -> Option<u32>,
) {
    assert_eq!((keys.len(), table.len()), (n, n));
    let table = black_box(table);
    let hash_map: HashMap<&str, u32> = keys.iter().enumerate().map(|(i, k)| (*k, i as u32)).collect();
    let mut sorted: Vec<(&str, u32)> = keys.iter().enumerate().map(|(i, k)| (*k, i as u32)).collect();
    sorted.sort_unstable();
    let search = |q: &str| sorted.binary_search_by(|(k, _)| (*k).cmp(q)).ok().map(|i| sorted[i].1);
    for (case, queries, hit) in [("hits", shuffled(keys), true), ("misses", shuffled(misses), false)] {
        let contenders: [Contender<'_>; 5] = [
            Box::new(|qs, mode| run(qs, mode, direct)),
            Box::new(|qs, mode| run(qs, mode, |q| table.get(q).copied())),
            Box::new(|qs, mode| run(qs, mode, |q| hash_map.get(q).copied())),
            Box::new(|qs, mode| run(qs, mode, by_match)),
            Box::new(|qs, mode| run(qs, mode, search)),
        ];
        let [zelk, by_ref, std, matched, binary] = measure(&queries, hit, &contenders)[..] else { unreachable!() };
        println!(
            "{n:>7} {case:<6} {zelk:>11.1} {by_ref:>11.1} {std:>9.1} {matched:>9.1} {binary:>13.1} {:>14.2} {:>14.2}",
            zelk / std,
            by_ref / std,
        );
    }
}

fn main() {
    println!("ns per lookup (fastest of {ROUNDS} rounds of at least {} ms each)", MIN_TIME.as_millis());
    println!(
        "{:>7} {:<6} {:>11} {:>11} {:>9} {:>9} {:>13} {:>14} {:>14}",
        "keys", "case", "zelk static", "zelk &Map", "HashMap", "match", "binary_search", "static/HashMap", "&Map/HashMap"
    );
    use tables::{n1000, n100000};
    bench(1_000, n1000::KEYS, n1000::MISSES, |q| n1000::ZELK.get(q).copied(), &n1000::ZELK, n1000::by_match);
    bench(100_000, n100000::KEYS, n100000::MISSES, |q| n100000::ZELK.get(q).copied(), &n100000::ZELK, n100000::by_match);
}
