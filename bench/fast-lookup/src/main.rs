//! Lookups of zelk::fast beside zelk (SipHash), FxHashMap and gperf: queries
//! copied into fresh strings and drawn at random, one warm pass, 21 rounds
//! interleaved with a rotating start, medians in ns per lookup. The
//! argument picks the key sets whose name holds it.

mod tables {
    include!(concat!(env!("OUT_DIR"), "/tables.rs"));
}
use rustc_hash::FxHashMap;
use std::hint::black_box;
use std::time::Instant;
use tables::*;

extern "C" {
    fn kw_lookup(s: *const u8, len: usize) -> *const u8;
}

fn lcg(s: &mut u64) -> u64 {
    *s = s
        .wrapping_mul(6364136223846793005)
        .wrapping_add(1442695040888963407);
    *s >> 33
}

const Q: usize = 400_000;
const ROUNDS: usize = 21;

/// Medians (ns per query) of interleaved rounds with a rotating start, after one warm pass.
fn run<Qy>(queries: &[Qy], contenders: &[&dyn Fn(&[Qy]) -> u64]) -> Vec<f64> {
    let n = contenders.len();
    let mut res: Vec<Vec<f64>> = vec![Vec::new(); n];
    for round in 0..=ROUNDS {
        for c in 0..n {
            let c = (c + round) % n;
            let t = Instant::now();
            black_box(contenders[c](queries));
            if round > 0 {
                res[c].push(t.elapsed().as_nanos() as f64 / queries.len() as f64);
            }
        }
    }
    res.iter_mut()
        .map(|r| {
            r.sort_by(|a, b| a.partial_cmp(b).unwrap());
            r[r.len() / 2]
        })
        .collect()
}

fn strs(ks: &[&str], seed: &mut u64, miss: bool) -> Vec<String> {
    (0..Q)
        .map(|_| {
            let mut k = ks[(lcg(seed) as usize) % ks.len()].to_string();
            if miss {
                k.push('#');
                k.remove(0);
            }
            k
        })
        .collect()
}

macro_rules! str_contenders {
    ($f:expr, $s:expr, $fx:expr) => {{
        let a = |q: &[String]| {
            q.iter()
                .map(|k| u64::from(*$f.get(black_box(k.as_str())).unwrap_or(&0)))
                .sum::<u64>()
        };
        let b = |q: &[String]| {
            q.iter()
                .map(|k| u64::from(*$s.get(black_box(k.as_str())).unwrap_or(&0)))
                .sum::<u64>()
        };
        let c = |q: &[String]| {
            q.iter()
                .map(|k| u64::from(*$fx.get(black_box(k.as_str())).unwrap_or(&0)))
                .sum::<u64>()
        };
        (a, b, c)
    }};
}

fn main() {
    let mut seed = 1u64;
    let which = std::env::args().nth(1).unwrap_or_default();
    for (name, keys, f, s) in [
        ("100 keywords", K_KW, &F_KW, &S_KW),
        ("1k str 4-8", K_S48, &F_S48, &S_S48),
        ("1k str 8-16", K_S816, &F_S816, &S_S816),
        ("100k str 8-16", K_BIG, &F_BIG, &S_BIG),
    ] {
        if !name.contains(&which) {
            continue;
        }
        let fx: FxHashMap<&str, u32> = keys
            .iter()
            .enumerate()
            .map(|(i, k)| (*k, i as u32))
            .collect();
        for miss in [false, true] {
            let q = strs(keys, &mut seed, miss);
            let gperf = |q: &[String]| {
                q.iter().map(|k| unsafe { kw_lookup(black_box(k.as_ptr()), k.len()) } as usize as u64 & 1).sum::<u64>()
            };
            let (a, b, c) = str_contenders!(f, s, fx);
            let mut cs: Vec<&dyn Fn(&[String]) -> u64> = vec![&a, &b, &c];
            if name == "100 keywords" {
                cs.push(&gperf);
            }
            let m = run(&q, &cs);
            let kind = if miss { "misses" } else { "hits" };
            print!(
                "{name} {kind}: fast {:.2}, sip {:.2}, fx {:.2}; fast/fx {:.2}",
                m[0],
                m[1],
                m[2],
                m[0] / m[2]
            );
            if m.len() > 3 {
                print!("; gperf {:.2}, fast/gperf {:.2}", m[3], m[0] / m[3]);
            }
            println!();
        }
    }
    if "1k u32".contains(&which) {
        integers("1k u32", K_U32, &F_U32, &S_U32, &mut seed);
    }
    if "1k u64".contains(&which) {
        integers("1k u64", K_U64, &F_U64, &S_U64, &mut seed);
    }
}

/// Hits of integer keys in the two tables and in an `FxHashMap` of them.
fn integers<K>(
    name: &str,
    keys: &[K],
    fast: &zelk::fast::Map<K, u32>,
    sip: &zelk::Map<K, u32>,
    seed: &mut u64,
) where
    K: Copy + Eq + std::hash::Hash + zelk::fast::FastHash + 'static,
{
    let fx: FxHashMap<K, u32> = keys
        .iter()
        .enumerate()
        .map(|(i, k)| (*k, i as u32))
        .collect();
    let q: Vec<K> = (0..Q)
        .map(|_| keys[(lcg(seed) as usize) % keys.len()])
        .collect();
    let m = run(
        &q,
        &[
            &|q: &[K]| {
                q.iter()
                    .map(|k| u64::from(*fast.get(black_box(k)).unwrap_or(&0)))
                    .sum::<u64>()
            },
            &|q: &[K]| {
                q.iter()
                    .map(|k| u64::from(*sip.get(black_box(k)).unwrap_or(&0)))
                    .sum::<u64>()
            },
            &|q: &[K]| {
                q.iter()
                    .map(|k| u64::from(*fx.get(black_box(k)).unwrap_or(&0)))
                    .sum::<u64>()
            },
        ],
    );
    println!(
        "{name} hits: fast {:.2}, sip {:.2}, fx {:.2}; fast/fx {:.2}",
        m[0],
        m[1],
        m[2],
        m[0] / m[2]
    );
}
