//! Compile time of a crate holding one 10,000-entry `zelk_map!` against the
//! same crate holding the macro's expansion pasted in as source, both built
//! by rustc in the same run, alternately, several times each. The target is
//! a ratio of at most 1.15: the macro adds at most 15 % to the build.
//!
//! Run with `cargo bench -p zelk_e2e --bench compile_time`. The expansion is
//! what `zelk-expand` prints for the same invocation. Wall-clock medians
//! move with whatever else the machine runs, so the CPU time that rustc
//! spends (user and system, summed over the rounds) is reported beside them.

#![deny(warnings)]

use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::time::{Duration, Instant};

use zelk_e2e::harness::{run, Toolchain};

const ENTRIES: usize = 10_000;
const ROUNDS: usize = 7;
const TARGET_RATIO: f64 = 1.15;

fn main() {
    // `cargo bench` passes --bench; there is nothing to filter.
    let work = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-time");
    let src = work.join("src");
    fs::create_dir_all(&src).expect("creating the bench directory");
    eprintln!("building zelk for the benchmark ...");
    let toolchain = Toolchain::prepare(&work, "dev");

    let invocation = invocation();
    let expansion = expand(&invocation);
    fs::write(src.join("with_macro.rs"), program("use zelk::zelk_map;\n", &invocation)).unwrap();
    fs::write(src.join("pasted.rs"), program("", &expansion)).unwrap();

    for (label, args) in [("debug build", &["-C", "opt-level=0"][..]), ("release build", &["-C", "opt-level=3"][..])] {
        let out = work.join("out").join(label.replace(' ', "-"));
        fs::create_dir_all(&out).unwrap();
        // One unmeasured build of each warms the caches and checks both compile.
        compile(&toolchain, &src, "with_macro.rs", &out, args);
        compile(&toolchain, &src, "pasted.rs", &out, args);
        let mut with_macro = Vec::new();
        let mut pasted = Vec::new();
        for _ in 0..ROUNDS {
            with_macro.push(compile(&toolchain, &src, "with_macro.rs", &out, args));
            pasted.push(compile(&toolchain, &src, "pasted.rs", &out, args));
        }
        let wall = |runs: &mut Vec<(Duration, Option<f64>)>| {
            let mut times: Vec<Duration> = runs.iter().map(|r| r.0).collect();
            times.sort();
            times[times.len() / 2].as_secs_f64()
        };
        let cpu = |runs: &Vec<(Duration, Option<f64>)>| runs.iter().map(|r| r.1).sum::<Option<f64>>();
        let verdict = |ratio: f64| if ratio <= TARGET_RATIO { "met" } else { "MISSED" };
        let (m, p) = (wall(&mut with_macro), wall(&mut pasted));
        println!("compile time, one {ENTRIES}-entry zelk_map!, {label}, {ROUNDS} rounds:");
        println!("                              wall median      rustc CPU, all rounds");
        let (mc, pc) = (cpu(&with_macro), cpu(&pasted));
        let show = |c: Option<f64>| c.map_or_else(|| "n/a".to_owned(), |c| format!("{c:.2} s"));
        println!("  zelk_map! in the source     {m:>8.3} s       {:>10}", show(mc));
        println!("  expansion pasted in         {p:>8.3} s       {:>10}", show(pc));
        print!("  ratio                       {:>8.3}   ({})", m / p, verdict(m / p));
        if let (Some(mc), Some(pc)) = (mc, pc) {
            print!("   {:>8.3}   ({})", mc / pc, verdict(mc / pc));
        }
        println!("   target <= {TARGET_RATIO}");
    }
}

/// `zelk_map! { ... }` over 10,000 distinct keys shaped like real
/// identifiers, with values that are not their positions.
fn invocation() -> String {
    let mut text = String::from("zelk_map! {\n");
    let mut state: u64 = 0x9e37_79b9_7f4a_7c15;
    for i in 0..ENTRIES {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        let word = ["user", "order", "item", "config", "session", "metric"][(state % 6) as usize];
        text.push_str(&format!("    \"{word}_{i}_{:x}\" => {}u32,\n", state >> 40, state % 1_000_000));
    }
    text.push('}');
    text
}

fn expand(invocation: &str) -> String {
    let zelk_expand = env!("ZELK_EXPAND");
    let mut child = Command::new(zelk_expand)
        .stdin(std::process::Stdio::piped())
        .stdout(std::process::Stdio::piped())
        .spawn()
        .unwrap_or_else(|e| panic!("running {zelk_expand}: {e}"));
    use std::io::Write;
    child.stdin.take().unwrap().write_all(invocation.as_bytes()).unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(output.status.success(), "zelk-expand failed");
    String::from_utf8(output.stdout).expect("zelk-expand prints UTF-8")
}

fn program(imports: &str, table: &str) -> String {
    format!(
        "{imports}use zelk::Map;\n\n\
         pub static TABLE: Map<&str, u32> = {table};\n\n\
         fn main() {{\n    \
             let key = std::env::args().nth(1).unwrap_or_default();\n    \
             println!(\"{{:?}}\", TABLE.get(key.as_str()));\n\
         }}\n"
    )
}

/// Runs rustc once: the wall-clock time, and the CPU time it used where the
/// system tells it.
fn compile(toolchain: &Toolchain, dir: &Path, source: &str, out: &Path, args: &[&str]) -> (Duration, Option<f64>) {
    let mut cmd = toolchain.rustc(dir, source);
    cmd.args(args).arg("--out-dir").arg(out);
    let cpu_before = children_cpu_seconds();
    let start = Instant::now();
    let output = run(&mut cmd);
    let elapsed = start.elapsed();
    let cpu = children_cpu_seconds().zip(cpu_before).map(|(after, before)| after - before);
    assert!(
        output.status.success(),
        "rustc failed on {source}:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    (elapsed, cpu)
}

/// User and system time of this process's finished children, from
/// /proc/self/stat (fields cutime and cstime, in ticks of 1/100 s).
fn children_cpu_seconds() -> Option<f64> {
    let stat = fs::read_to_string("/proc/self/stat").ok()?;
    let fields: Vec<&str> = stat[stat.rfind(')')? + 2..].split(' ').collect();
    let ticks = |i: usize| fields.get(i)?.parse::<u64>().ok();
    Some((ticks(13)? + ticks(14)?) as f64 / 100.0)
}
