//! The one call into the C++ core: the keys' duplicate check and hash
//! search.

use zelk_sys::table as sys;

use crate::Error;

/// What the emitted table carries: the hash key, one displacement pair per
/// bucket, and per slot the index of the entry placed there.
pub(crate) struct HashState {
    pub key: u64,
    pub disps: Vec<(u32, u32)>,
    pub map: Vec<u32>,
}

/// Why there is no hash state; the caller names the entries.
pub(crate) enum Failure {
    Duplicate { first: usize, second: usize },
    Other(Error),
}

/// The hash state of the keys in `request` (their records, in entry order).
pub(crate) fn solve(request: &[u8], count: usize) -> Result<HashState, Failure> {
    if count > u32::MAX as usize {
        return Err(Failure::Other(Error::TooManyEntries { count }));
    }
    // SAFETY: the request is valid for reads of its length during the call.
    let reply = unsafe { sys::zelk_table_solve(request.as_ptr(), request.len()) };
    if reply.data.is_null() {
        return Err(Failure::Other(Error::Internal { message: "out of memory in the C++ core".into() }));
    }
    // SAFETY: a reply with data holds `len` bytes of the C++ side's
    // allocation, read here before it is freed below, once.
    let data = unsafe { std::slice::from_raw_parts(reply.data, reply.len) };
    let result = read_reply(reply.status, data, count);
    // SAFETY: data and len come from this reply, which is freed only here.
    unsafe { sys::zelk_table_free(reply.data, reply.len) };
    result
}

fn read_reply(status: u32, data: &[u8], count: usize) -> Result<HashState, Failure> {
    let malformed = || Failure::Other(Error::Internal { message: "malformed reply from the C++ core".into() });
    let mut reader = Reader { data };
    match status {
        sys::STATUS_SOLVED => {
            let key = reader.u64().ok_or_else(malformed)?;
            let buckets = reader.len().ok_or_else(malformed)?;
            let mut disps = Vec::with_capacity(buckets.min(data.len() / 8));
            for _ in 0..buckets {
                let first = reader.u32().ok_or_else(malformed)?;
                disps.push((first, reader.u32().ok_or_else(malformed)?));
            }
            let slots = reader.len().ok_or_else(malformed)?;
            if slots != count {
                return Err(malformed());
            }
            let mut map = Vec::with_capacity(slots.min(data.len() / 4));
            for _ in 0..slots {
                let index = reader.u32().ok_or_else(malformed)?;
                if index as usize >= count {
                    return Err(malformed());
                }
                map.push(index);
            }
            if !reader.data.is_empty() {
                return Err(malformed());
            }
            Ok(HashState { key, disps, map })
        }
        sys::STATUS_DUPLICATE => {
            let first = reader.len().ok_or_else(malformed)?;
            let second = reader.len().ok_or_else(malformed)?;
            if first >= second || second >= count {
                return Err(malformed());
            }
            Err(Failure::Duplicate { first, second })
        }
        sys::STATUS_NO_HASH => Err(Failure::Other(Error::NoHash)),
        sys::STATUS_TOO_MANY => Err(Failure::Other(Error::TooManyEntries { count })),
        _ => Err(Failure::Other(Error::Internal { message: String::from_utf8_lossy(data).into_owned() })),
    }
}

struct Reader<'a> {
    data: &'a [u8],
}

impl Reader<'_> {
    fn take<const N: usize>(&mut self) -> Option<[u8; N]> {
        let (head, rest) = self.data.split_first_chunk::<N>()?;
        self.data = rest;
        Some(*head)
    }
    fn u32(&mut self) -> Option<u32> {
        self.take().map(u32::from_le_bytes)
    }
    fn u64(&mut self) -> Option<u64> {
        self.take().map(u64::from_le_bytes)
    }
    fn len(&mut self) -> Option<usize> {
        self.u64().and_then(|n| usize::try_from(n).ok())
    }
}
