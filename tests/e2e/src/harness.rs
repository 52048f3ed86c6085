//! Runs rustc on small programs that use the macros, as a user's build would,
//! for the compile-fail cases and the compile-time benchmark.
//!
//! The runtime crate (with the macros) is built once by cargo in a scratch
//! project of its own: the tests run while the outer cargo holds the lock on
//! its target directory, so they cannot ask it for the artifacts. Each
//! program is then compiled by rustc directly against those artifacts.

use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// The root of the repository.
pub fn repo_root() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("../..")
}

/// How to compile a program against the `zelk` crate with its macros.
pub struct Toolchain {
    rustc: PathBuf,
    zelk_rlib: PathBuf,
    deps_dir: PathBuf,
}

impl Toolchain {
    /// Builds `zelk` with the feature `macros` in a scratch project under
    /// `work_dir`, with the given cargo profile ("dev" or "release").
    pub fn prepare(work_dir: &Path, profile: &str) -> Toolchain {
        let project = work_dir.join("zelk-user");
        fs::create_dir_all(project.join("src")).expect("creating the scratch project");
        let zelk = repo_root().join("zelk");
        let manifest = format!(
            "[package]\nname = \"zelk_user\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
             [dependencies]\nzelk = {{ path = {:?}, features = [\"macros\"] }}\n\n\
             # A workspace of its own, apart from the repository's.\n[workspace]\n",
            zelk.display().to_string()
        );
        write_if_changed(&project.join("Cargo.toml"), &manifest);
        write_if_changed(&project.join("src/lib.rs"), "pub use zelk;\n");

        let cargo = std::env::var_os("CARGO")
            .or_else(|| option_env!("CARGO").map(Into::into))
            .unwrap_or_else(|| "cargo".into());
        let output = Command::new(cargo)
            .current_dir(&project)
            .args([
                "build",
                "--offline",
                "--message-format=json",
                "--profile",
                profile,
            ])
            .env("CARGO_TARGET_DIR", work_dir.join("target"))
            .env_remove("RUSTFLAGS")
            .output()
            .expect("running cargo for the scratch project");
        assert!(
            output.status.success(),
            "building zelk for the scratch project failed:\n{}",
            String::from_utf8_lossy(&output.stderr)
        );
        let stdout = String::from_utf8(output.stdout).expect("cargo's JSON is UTF-8");
        let zelk_rlib = artifact(&stdout, "zelk", ".rlib").expect("cargo built no libzelk.rlib");
        let deps_dir = zelk_rlib
            .parent()
            .expect("the rlib has a directory")
            .to_path_buf();
        let rustc = std::env::var_os("RUSTC").map_or_else(|| PathBuf::from("rustc"), PathBuf::from);
        Toolchain {
            rustc,
            zelk_rlib,
            deps_dir,
        }
    }

    /// A rustc command that compiles the binary crate `source` with `zelk`
    /// in scope, run in `dir` so that diagnostics name the file relative to it.
    pub fn rustc(&self, dir: &Path, source: &str) -> Command {
        self.rustc_with_zelk_as(dir, source, "zelk")
    }

    /// The same, with the runtime crate in scope under the name `name`, as
    /// a renamed dependency (`name = { package = "zelk" }`) gives it.
    pub fn rustc_with_zelk_as(&self, dir: &Path, source: &str, name: &str) -> Command {
        let mut cmd = Command::new(&self.rustc);
        cmd.current_dir(dir)
            .arg(source)
            .args([
                "--edition",
                "2021",
                "--crate-type",
                "bin",
                "--error-format=human",
                "--color=never",
            ])
            .arg("-L")
            .arg(format!("dependency={}", self.deps_dir.display()))
            .arg("--extern")
            .arg(format!("{name}={}", self.zelk_rlib.display()))
            .env_remove("RUST_BACKTRACE");
        cmd
    }
}

/// The nesting limit of the C++ core, read from its header.
pub fn max_nesting() -> usize {
    let header =
        fs::read_to_string(repo_root().join("zelk_sys/cpp/macros/include/zelk/macros/limits.h"))
            .expect("reading limits.h");
    let at = header
        .find("kMaxNesting = ")
        .expect("kMaxNesting in limits.h")
        + "kMaxNesting = ".len();
    let digits: String = header[at..]
        .chars()
        .take_while(char::is_ascii_digit)
        .collect();
    digits.parse().expect("the limit is a number")
}

include!(concat!(
    env!("CARGO_MANIFEST_DIR"),
    "/../../zelk_sys/tests/support/blessing.rs"
));

/// Runs `cmd`, giving its output whatever the status.
pub fn run(cmd: &mut Command) -> Output {
    cmd.output()
        .unwrap_or_else(|e| panic!("running {cmd:?}: {e}"))
}

fn write_if_changed(path: &Path, text: &str) {
    // Rewriting an unchanged manifest would make cargo rebuild for nothing.
    if fs::read_to_string(path).ok().as_deref() != Some(text) {
        fs::write(path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
    }
}

/// The file ending in `suffix` among the artifacts of the library `name` in
/// cargo's JSON messages.
fn artifact(json: &str, name: &str, suffix: &str) -> Option<PathBuf> {
    let target =
        format!("\"target\":{{\"kind\":[\"lib\"],\"crate_types\":[\"lib\"],\"name\":\"{name}\"");
    json.lines()
        .filter(|line| line.contains("\"reason\":\"compiler-artifact\"") && line.contains(&target))
        .find_map(|line| {
            let files = &line[line.find("\"filenames\":[")? + 13..];
            let files = &files[..files.find(']')?];
            files
                .split(',')
                .map(|f| f.trim_matches('"'))
                .find(|f| f.ends_with(suffix))
                .map(PathBuf::from)
        })
}
