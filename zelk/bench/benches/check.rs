//! The check of `zelk::blob::Map::from_bytes` (every entry: its key and
//! value of their types, the text UTF-8, every key found at its own slot)
//! on maps of word-like text keys to `u32`, of 10,000, 100,000 and
//! 1,000,000 entries, as the median of 11 runs each; and the same per
//! entry and per megabyte, to show how it scales.
//!
//! Run with `taskset -c 2 cargo bench -p zelk_bench --bench check`.

use std::hint::black_box;
use std::time::{Duration, Instant};

use zelk::blob::Map;
use zelk_build::blob::MapBuilder;

const RUNS: usize = 11;

/// Word `i`: a prefix of 0 to 7 letters, then `i` in hex, as in a word
/// list of 3 to 14 bytes a word; all distinct.
fn word(i: usize) -> String {
    format!("{}-{i:x}", &"zelkova"[..i % 8])
}

fn main() {
    println!(
        "{:>9} {:>9} {:>12} {:>13} {:>11}",
        "entries", "MB", "from_bytes", "ns per entry", "ms per MB"
    );
    for n in [10_000usize, 100_000, 1_000_000] {
        let words: Vec<String> = (0..n).map(word).collect();
        let builder: MapBuilder<&str, u32> = words.iter().map(String::as_str).zip(0u32..).collect();
        let bytes = builder.build().expect("the blob builds").into_bytes();
        let mut times: Vec<Duration> = (0..RUNS)
            .map(|_| {
                let copy = bytes.clone();
                let start = Instant::now();
                let map = Map::<&str, u32, Vec<u8>>::from_bytes(black_box(copy));
                let took = start.elapsed();
                assert_eq!(map.map(|m| m.len()), Ok(n));
                took
            })
            .collect();
        times.sort_unstable();
        let median = times[RUNS / 2];
        let mb = bytes.len() as f64 / 1e6;
        println!(
            "{n:>9} {mb:>9.1} {:>10.2}ms {:>13.1} {:>11.2}",
            median.as_secs_f64() * 1e3,
            median.as_secs_f64() * 1e9 / n as f64,
            median.as_secs_f64() * 1e3 / mb
        );
    }
}
