// Shared fakes and helpers of the tests live in this folder.
