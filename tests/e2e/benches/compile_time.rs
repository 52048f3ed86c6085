//! What a large table costs a user's build: one crate holding one
//! `zelk_map!` of string keys, built by cargo after `main.rs` is touched,
//! beside the same crate with the expansion pasted in as source and two
//! reference macros fed that pasted expansion: `pass_through!`, which hands
//! its input back, and `walk!`, which rebuilds it tree by tree. The
//! references show what the proc-macro bridge costs by itself.
//!
//! ```sh
//! cargo bench -p zelk_e2e --bench compile_time                 # 10,000 and 100,000 entries
//! cargo bench -p zelk_e2e --bench compile_time -- 1000000      # any sizes, on request
//! ```
//!
//! Every size is built with incremental compilation on and off, in rounds
//! that build each crate once, alternately; the figures are medians of
//! `ZELK_BENCH_ROUNDS` rounds (default 5). Where a nightly toolchain is
//! installed, rustc's own `expand_crate` and `type_check_crate` times
//! (`-Z time-passes`) follow, beside the C++ pipeline's time for the same
//! input (`zelk-expand --stats`, without its lexer, which stands in for
//! rustc's) and the time `walk_discard!` takes to read that input; without
//! nightly that part is skipped. For the long sizes, `ZELK_BENCH_MODES=no-incr`
//! (or `incr`) builds in one mode only and `ZELK_BENCH_PASSES=0` skips the
//! pass times; `ZELK_BENCH_ROUNDS=1` takes one round; `ZELK_BENCH_CONFIG`
//! passes a cargo setting to every build. Wall-clock figures move with whatever else
//! the machine runs: pin the run to quiet cores (`taskset -c 3-6 cargo bench
//! ...`).

use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::time::Instant;

use zelk_e2e::harness::repo_root;

/// The crates of one run, in the order of each round.
const CRATES: [Crate; 7] = [
    Crate {
        name: "pasted",
        timed: true,
    },
    Crate {
        name: "pass_through",
        timed: true,
    },
    Crate {
        name: "walk",
        timed: true,
    },
    Crate {
        name: "zelk_map",
        timed: true,
    },
    // What a user can do: the `zelk_map!` in a library crate of its own, which
    // a build of the program that uses it (`separate`) does not recompile.
    Crate {
        name: "separate",
        timed: true,
    },
    Crate {
        name: "table",
        timed: false,
    },
    // Only for rustc's pass times: the pasted crate, and beside its table
    // `walk_discard!` reading the macro's input.
    Crate {
        name: "walk_input",
        timed: false,
    },
];

struct Crate {
    name: &'static str,
    /// Part of the cargo-build table (the others appear in the pass times).
    timed: bool,
}

fn main() {
    let mut sizes: Vec<usize> = std::env::args()
        .skip(1)
        .filter(|a| !a.starts_with('-'))
        .map(|a| {
            a.replace(['_', ','], "")
                .parse()
                .unwrap_or_else(|_| panic!("not an entry count: {a}"))
        })
        .collect();
    if sizes.is_empty() {
        sizes = vec![10_000, 100_000];
    }
    let rounds: usize = std::env::var("ZELK_BENCH_ROUNDS")
        .ok()
        .map_or(5, |r| r.parse().expect("ZELK_BENCH_ROUNDS"));
    let work = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-time");
    // `ZELK_BENCH_MODES=no-incr` (or `incr`) builds in one mode only, and
    // `ZELK_BENCH_PASSES=0` skips rustc's pass times: for the long sizes.
    let modes: Vec<bool> = match std::env::var("ZELK_BENCH_MODES").as_deref() {
        Ok("no-incr") => vec![false],
        Ok("incr") => vec![true],
        _ => vec![true, false],
    };
    let nightly = std::env::var("ZELK_BENCH_PASSES").as_deref() != Ok("0") && nightly_available();

    for &entries in &sizes {
        let invocation = invocation(entries);
        let expansion = expand(&invocation, false).0;
        let pipeline = expand(&invocation, true).1;
        write_workspace(&work, &invocation, &expansion);

        println!("\n== {entries} entries, debug builds, touching main.rs, medians of {rounds} ==");
        println!(
            "{:<14} {:>12} {:>8} {:>12} {:>8}",
            "crate", "incremental", "ratio", "no-incr", "ratio"
        );
        let timed: Vec<&Crate> = CRATES.iter().filter(|c| c.timed).collect();
        let mut medians = vec![[f64::NAN; 2]; timed.len()];
        for (m, incremental) in [true, false].into_iter().enumerate() {
            if !modes.contains(&incremental) {
                continue;
            }
            let target = work.join(if incremental {
                "target-incr"
            } else {
                "target-no-incr"
            });
            let mut runs = vec![Vec::new(); timed.len()];
            for c in &timed {
                // The unmeasured first build compiles the dependencies and
                // checks that the crate builds at all.
                cargo_build(&work, &target, c.name, incremental, false);
            }
            for _ in 0..rounds {
                for (i, c) in timed.iter().enumerate() {
                    runs[i].push(cargo_build(&work, &target, c.name, incremental, false).0);
                }
            }
            for (i, r) in runs.iter_mut().enumerate() {
                medians[i][m] = median(r);
            }
        }
        for (i, c) in timed.iter().enumerate() {
            println!(
                "{:<14} {:>10.3} s {:>7.3}x {:>10.3} s {:>7.3}x",
                c.name,
                medians[i][0],
                medians[i][0] / medians[0][0],
                medians[i][1],
                medians[i][1] / medians[0][1]
            );
        }
        let walk = timed.iter().position(|c| c.name == "walk").unwrap();
        let zelk = timed.iter().position(|c| c.name == "zelk_map").unwrap();
        println!(
            "zelk_map ÷ walk: incremental {:.3} (target <= 0.9); zelk_map ÷ pasted, no-incr {:.3} (target <= 1.08)",
            medians[zelk][0] / medians[walk][0],
            medians[zelk][1] / medians[0][1]
        );

        if !nightly {
            println!("rustc pass times: skipped (no nightly toolchain for -Z time-passes, or ZELK_BENCH_PASSES=0)");
            continue;
        }
        println!("rustc pass times (nightly -Z time-passes, no-incr, medians of {rounds}):");
        println!(
            "{:<14} {:>14} {:>18}",
            "crate", "expand_crate", "type_check_crate"
        );
        let target = work.join("target-nightly");
        // Rounds alternate between the crates here too, so that a change in
        // the machine's load falls on all of them alike.
        let names = ["pasted", "pass_through", "walk", "zelk_map", "walk_input"];
        for name in names {
            cargo_build(&work, &target, name, false, true);
        }
        let mut passes = vec![(Vec::new(), Vec::new()); names.len()];
        for _ in 0..rounds {
            for (i, name) in names.iter().enumerate() {
                let (expand, typeck) = cargo_build(&work, &target, name, false, true).1;
                passes[i].0.push(expand);
                passes[i].1.push(typeck);
            }
        }
        let mut expand = Vec::new();
        for (name, (e, t)) in names.iter().zip(&mut passes) {
            let (e, t) = (median(e), median(t));
            println!("{name:<14} {e:>12.3} s {t:>16.3} s");
            expand.push(e);
        }
        let (pasted, zelk_expand) = (expand[0], expand[3]);
        let read_input = expand[4] - pasted;
        println!(
            "C++ pipeline (zelk-expand --stats, without lexing): {:.3} s",
            pipeline
        );
        let bound = 2.0 * (pipeline + read_input);
        println!(
            "zelk_map expand_crate {zelk_expand:.3} s, {:.3} s beyond pasted; \
             target <= 2 x (pipeline + walk of its input) = {bound:.3} s: {}",
            zelk_expand - pasted,
            if zelk_expand <= bound {
                "met"
            } else {
                "missed"
            }
        );
    }
}

/// `zelk_map! { ... }` over distinct keys shaped like real identifiers,
/// with values that are not their positions.
fn invocation(entries: usize) -> String {
    let mut text = String::from("zelk_map! {\n");
    let mut state: u64 = 0x9e37_79b9_7f4a_7c15;
    let words = ["user", "order", "item", "config", "session", "metric"];
    for i in 0..entries {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        let word = words[(state % 6) as usize];
        text.push_str(&format!(
            "    \"{word}_{i}_{:x}\" => {}u32,\n",
            state >> 40,
            state % 1_000_000
        ));
    }
    text.push('}');
    text
}

/// `zelk-expand`'s expansion of `invocation`, and with `stats` the seconds
/// its pipeline took without the lexing (rustc lexes in the real host).
fn expand(invocation: &str, stats: bool) -> (String, f64) {
    let zelk_expand = env!("ZELK_EXPAND");
    let mut cmd = Command::new(zelk_expand);
    if stats {
        cmd.arg("--stats");
    }
    let mut child = cmd
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .unwrap_or_else(|e| panic!("running {zelk_expand}: {e}"));
    use std::io::Write;
    child
        .stdin
        .take()
        .unwrap()
        .write_all(invocation.as_bytes())
        .unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(output.status.success(), "zelk-expand failed");
    let stderr = String::from_utf8_lossy(&output.stderr);
    // "read: 1.2 ms (lexing 0.5 ms, entries 0.7 ms)", "search: ...", "emission: ...".
    let ms = |label: &str| -> f64 {
        stderr
            .split(label)
            .nth(1)
            .and_then(|rest| rest.split_whitespace().next())
            .and_then(|n| n.parse().ok())
            .unwrap_or(0.0)
    };
    let seconds = (ms("entries ") + ms("search: ") + ms("emission: ")) / 1000.0;
    (
        String::from_utf8(output.stdout).expect("zelk-expand prints UTF-8"),
        seconds,
    )
}

/// A workspace of one binary crate per entry of `CRATES`, all sharing the
/// dependencies, so that each build compiles only its own `main.rs`.
fn write_workspace(work: &Path, invocation: &str, expansion: &str) {
    let root = repo_root();
    fs::create_dir_all(work).unwrap();
    let members: Vec<String> = CRATES.iter().map(|c| format!("{:?}", c.name)).collect();
    write_if_changed(
        &work.join("Cargo.toml"),
        &format!(
            "[workspace]\nresolver = \"2\"\nmembers = [{}]\n",
            members.join(", ")
        ),
    );
    let body = invocation.strip_prefix("zelk_map!").unwrap();
    for c in &CRATES {
        let dir = work.join(c.name);
        fs::create_dir_all(dir.join("src")).unwrap();
        let table_dependency = if c.name == "separate" {
            "table = { path = \"../table\" }\n"
        } else {
            ""
        };
        write_if_changed(
            &dir.join("Cargo.toml"),
            &format!(
                "[package]\nname = {:?}\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
                 [dependencies]\nzelk = {{ path = {:?}, features = [\"macros\"] }}\n\
                 zelk_reference_macros = {{ path = {:?} }}\n{table_dependency}",
                c.name,
                root.join("zelk").display().to_string(),
                root.join("tests/e2e/reference").display().to_string()
            ),
        );
        let table = match c.name {
            "table" => {
                let lib = format!(
                    "use zelk::Map;\n\npub static TABLE: Map<&str, u32> = zelk::zelk_map!{body};\n"
                );
                write_if_changed(&dir.join("src/lib.rs"), &lib);
                continue;
            }
            "separate" => {
                write_if_changed(&dir.join("src/main.rs"), &program("use table::TABLE;"));
                continue;
            }
            "pasted" => expansion.to_owned(),
            "zelk_map" => format!("zelk::zelk_map!{body}"),
            "pass_through" | "walk" => {
                format!("zelk_reference_macros::{}! {{ {expansion} }}", c.name)
            }
            "walk_input" => {
                let items = format!(
                    "{}\n\nzelk_reference_macros::walk_discard!{body}",
                    table_item(expansion)
                );
                write_if_changed(&dir.join("src/main.rs"), &program(&items));
                continue;
            }
            other => unreachable!("{other}"),
        };
        write_if_changed(&dir.join("src/main.rs"), &program(&table_item(&table)));
    }
}

/// The static that holds the table.
fn table_item(table: &str) -> String {
    format!("use zelk::Map;\n\npub static TABLE: Map<&str, u32> = {table};")
}

/// A program that looks up its first argument in `TABLE`, which `items`
/// define or import.
fn program(items: &str) -> String {
    format!(
        "{items}\n\n\
         fn main() {{\n    \
             let key = std::env::args().nth(1).unwrap_or_default();\n    \
             println!(\"{{:?}}\", TABLE.get(key.as_str()));\n\
         }}\n"
    )
}

/// Touches `main.rs` of `name` and builds it: the wall-clock seconds, and
/// with `time_passes` (nightly) rustc's expand_crate and type_check_crate
/// seconds.
fn cargo_build(
    work: &Path,
    target: &Path,
    name: &str,
    incremental: bool,
    time_passes: bool,
) -> (f64, (f64, f64)) {
    let main = work.join(name).join("src/main.rs");
    let file = fs::File::options().append(true).open(&main).unwrap();
    file.set_modified(std::time::SystemTime::now()).unwrap();
    drop(file);
    let mut cmd = match time_passes {
        true => {
            let mut cmd = Command::new("rustup");
            cmd.args([
                "run",
                "nightly",
                "cargo",
                "rustc",
                "-p",
                name,
                "--bin",
                name,
                "--offline",
                "--quiet",
            ]);
            cmd
        }
        false => {
            let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
            let mut cmd = Command::new(cargo);
            cmd.args(["build", "-p", name, "--offline", "--quiet"]);
            cmd
        }
    };
    // A user's setting to try, such as
    // `ZELK_BENCH_CONFIG=profile.dev.package.zelk_macros.opt-level=3`.
    let config = std::env::var("ZELK_BENCH_CONFIG").ok();
    let target = match &config {
        Some(config) => {
            cmd.args(["--config", config]);
            target.with_extension(config.replace(|c: char| !c.is_ascii_alphanumeric(), "-"))
        }
        None => target.to_owned(),
    };
    if time_passes {
        cmd.args(["--", "-Z", "time-passes"]);
    }
    cmd.current_dir(work)
        .env("CARGO_TARGET_DIR", &target)
        .env("CARGO_INCREMENTAL", if incremental { "1" } else { "0" })
        .env_remove("RUSTFLAGS");
    let start = Instant::now();
    let output = cmd
        .output()
        .unwrap_or_else(|e| panic!("running {cmd:?}: {e}"));
    let elapsed = start.elapsed().as_secs_f64();
    assert!(
        output.status.success(),
        "building {name} failed:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let stderr = String::from_utf8_lossy(&output.stderr);
    let pass = |pass: &str| -> f64 {
        stderr
            .lines()
            .filter(|l| l.trim_end().ends_with(pass))
            .find_map(|l| {
                l.strip_prefix("time:")?
                    .split(';')
                    .next()?
                    .trim()
                    .parse()
                    .ok()
            })
            .unwrap_or(f64::NAN)
    };
    (elapsed, (pass("expand_crate"), pass("type_check_crate")))
}

fn nightly_available() -> bool {
    Command::new("rustup")
        .args(["run", "nightly", "rustc", "-Z", "help"])
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .status()
        .is_ok_and(|s| s.success())
}

fn median(runs: &mut [f64]) -> f64 {
    runs.sort_by(f64::total_cmp);
    runs[runs.len() / 2]
}

fn write_if_changed(path: &Path, text: &str) {
    // Rewriting an unchanged manifest would make cargo rebuild for nothing.
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        fs::write(path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
    }
}
