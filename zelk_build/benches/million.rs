//! A million string keys from a data file, through what a build script does
//! with them: read the file, add every line to a builder, build (duplicate
//! check, hash search, writing the source) and write the source to a file.
//! Single-threaded, as a build script runs. Prints the time of each step
//! for a set and for a map with string values, written as source and as a
//! blob (`zelk_build::blob`), as the median of a few runs.
//!
//! `cargo bench -p zelk_build --bench million [-- COUNT RUNS]`

use std::fs;
use std::hint::black_box;
use std::path::{Path, PathBuf};
use std::time::{Duration, Instant};

use zelk_build::{MapBuilder, SetBuilder};

/// Distinct keys that look like the words of a word list: a varying prefix
/// of letters and the number spelled in base 36.
fn write_data(path: &Path, count: usize) {
    let mut text = String::with_capacity(count * 14);
    let mut state = 0x9e37_79b9_7f4a_7c15u64;
    for i in 0..count {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        let prefix_len = (state % 7) as usize;
        for j in 0..prefix_len {
            text.push((b'a' + ((state >> (8 * j)) % 26) as u8) as char);
        }
        text.push('-');
        let mut n = i;
        loop {
            text.push(char::from_digit((n % 36) as u32, 36).unwrap());
            n /= 36;
            if n == 0 {
                break;
            }
        }
        text.push('\n');
    }
    fs::write(path, text).expect("writing the data file");
}

#[derive(Default, Clone, Copy)]
struct Steps {
    read: Duration,
    add: Duration,
    build: Duration,
    write: Duration,
}

impl Steps {
    fn total(&self) -> Duration {
        self.read + self.add + self.build + self.write
    }
}

/// `f`'s result, its time in `step`.
fn timed<T>(step: &mut Duration, f: impl FnOnce() -> T) -> T {
    let start = Instant::now();
    let result = f();
    *step = start.elapsed();
    result
}

fn run(data: &Path, out: &Path, map: bool) -> Steps {
    let mut steps = Steps::default();
    let text = timed(&mut steps.read, || {
        fs::read_to_string(data).expect("reading the data file")
    });
    let table = if map {
        let builder = timed(&mut steps.add, || {
            let mut builder = MapBuilder::new();
            for line in text.lines() {
                // What a build script writes for a string value: its literal.
                builder.entry(line, format!("{line:?}"));
            }
            builder
        });
        timed(&mut steps.build, || {
            builder.build().expect("building the map")
        })
    } else {
        let builder = timed(&mut steps.add, || SetBuilder::from_iter(text.lines()));
        timed(&mut steps.build, || {
            builder.build().expect("building the set")
        })
    };
    timed(&mut steps.write, || {
        fs::write(out, table.as_str()).expect("writing the table")
    });
    black_box(table);
    steps
}

/// The same for the byte form: the value of a map's entry is its key's
/// text, as data rather than as a literal.
fn run_blob(data: &Path, out: &Path, map: bool) -> Steps {
    let mut steps = Steps::default();
    let text = timed(&mut steps.read, || {
        fs::read_to_string(data).expect("reading the data file")
    });
    let table = if map {
        let builder = timed(&mut steps.add, || {
            let mut builder = zelk_build::blob::MapBuilder::new();
            for line in text.lines() {
                builder.entry(line, line);
            }
            builder
        });
        timed(&mut steps.build, || {
            builder.build().expect("building the map")
        })
    } else {
        let builder = timed(&mut steps.add, || {
            zelk_build::blob::SetBuilder::from_iter(text.lines())
        });
        timed(&mut steps.build, || {
            builder.build().expect("building the set")
        })
    };
    timed(&mut steps.write, || {
        fs::write(out, table.as_bytes()).expect("writing the table")
    });
    black_box(table);
    steps
}

/// One form's run: the data file, the output file, whether a map.
type Run = fn(&Path, &Path, bool) -> Steps;

fn median(mut runs: Vec<Steps>) -> Steps {
    runs.sort_by_key(Steps::total);
    runs[runs.len() / 2]
}

fn main() {
    let args: Vec<String> = std::env::args()
        .skip(1)
        .filter(|a| !a.starts_with("--"))
        .collect();
    let count: usize = args
        .first()
        .map_or(1_000_000, |a| a.parse().expect("COUNT"));
    let runs: usize = args.get(1).map_or(5, |a| a.parse().expect("RUNS"));

    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("million");
    fs::create_dir_all(&dir).unwrap();
    let data = dir.join("keys.txt");
    write_data(&data, count);
    let size = fs::metadata(&data).unwrap().len();
    println!(
        "{count} string keys, {:.1} MB of data, median of {runs} runs",
        size as f64 / 1e6
    );
    println!(
        "{:<8} {:>9} {:>9} {:>9} {:>9} {:>9} {:>10}",
        "table", "read", "add", "build", "write", "total", "output"
    );
    let forms: [(&str, bool, Run); 4] = [
        ("set", false, run),
        ("map", true, run),
        ("blob set", false, run_blob),
        ("blob map", true, run_blob),
    ];
    for (name, map, run) in forms {
        let out = dir.join(format!("{}.out", name.replace(' ', "_")));
        let steps = median((0..runs).map(|_| run(&data, &out, map)).collect());
        let ms = |d: Duration| format!("{:.0} ms", d.as_secs_f64() * 1e3);
        println!(
            "{name:<8} {:>9} {:>9} {:>9} {:>9} {:>9} {:>7.1} MB",
            ms(steps.read),
            ms(steps.add),
            ms(steps.build),
            ms(steps.write),
            ms(steps.total()),
            fs::metadata(&out).unwrap().len() as f64 / 1e6
        );
    }
}
